/*
 * A fixed-size widget repaints the shared progress frame in one colour. A looping animation sweeps
 * the phase from 0 to 1 every 1400 ms, and each new value is stored and triggers a repaint. The
 * animation runs only while the widget is shown.
 */
#include "screens/plans/colored_spinner.h"

#include "core/theme/progress_spinner.h"

#include <QPainter>
#include <QVariantAnimation>

namespace zelko {

ColoredSpinner::ColoredSpinner(int diameter, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , _diameter(diameter)
    , _color(color)
    , _animation(new QVariantAnimation(this))
{
    setFixedSize(diameter, diameter);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(1400);
    // A loop count of -1 repeats without end.
    _animation->setLoopCount(-1);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _phase = value.toReal();
        update();
    });
}

void ColoredSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The stroke is a tenth of the diameter: 3.6 for the 36-point spinners.
    ProgressSpinner::paintFrame(painter, QRectF(rect()), _color, _diameter / 10.0, _phase);
}

void ColoredSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _animation->start();
}

void ColoredSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    _animation->stop();
}

} // namespace zelko
