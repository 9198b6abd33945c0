/*
 * Draws an indeterminate spinner. A looping animation sweeps a phase from 0 to 1 every 1400 ms,
 * and each change stores the phase and repaints. paintFrame turns that phase into the start angle
 * and span of an arc. The animation starts in showEvent and stops in hideEvent.
 */
#include "core/theme/progress_spinner.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace zelko {

namespace {

constexpr int turnMilliseconds = 1400;

} // namespace

ProgressSpinner::ProgressSpinner(int diameter, qreal strokeWidth, QWidget *parent)
    : QWidget(parent)
    , _diameter(diameter)
    , _strokeWidth(strokeWidth)
    , _animation(new QVariantAnimation(this))
{
    setFixedSize(diameter, diameter);
    // Clicks pass through to whatever lies beneath the spinner.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(turnMilliseconds);
    // A loop count of -1 repeats until hideEvent stops it.
    _animation->setLoopCount(-1);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _phase = value.toReal();
        update();
    });
}

void ProgressSpinner::setColorRole(ThemeColor role)
{
    _colorRole = role;
    update();
}

QSize ProgressSpinner::sizeHint() const
{
    return QSize(_diameter, _diameter);
}

void ProgressSpinner::paintFrame(
    QPainter &painter, const QRectF &rect, const QColor &color, qreal strokeWidth, qreal phase)
{
    const auto inset = strokeWidth / 2;
    // Inset by half the stroke so the round-capped pen stays inside `rect`.
    const auto arcRect = rect.adjusted(inset, inset, -inset, -inset);
    // The arc grows and shrinks twice per turn while the whole drawing rotates.
    const auto breath = (1 - std::cos(phase * 4 * std::numbers::pi)) / 2;
    const auto spanDegrees = 40 + 230 * breath;
    // 720 degrees per phase makes two rotations per loop. Subtracting turns the arc clockwise,
    // since Qt counts angles counter-clockwise.
    const auto startDegrees = 90 - phase * 720 - breath * 90;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt takes arc angles in sixteenths of a degree; the negative span draws clockwise from the
    // start.
    painter.drawArc(arcRect, int(startDegrees * 16), int(-spanDegrees * 16));
    painter.restore();
}

void ProgressSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFrame(painter, QRectF(rect()), ZelkoTheme::color(_colorRole), _strokeWidth, _phase);
}

void ProgressSpinner::showEvent(QShowEvent *event)
{
    _animation->start();
    QWidget::showEvent(event);
}

void ProgressSpinner::hideEvent(QHideEvent *event)
{
    _animation->stop();
    QWidget::hideEvent(event);
}

} // namespace zelko
