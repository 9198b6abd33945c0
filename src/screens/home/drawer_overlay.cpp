/*
 * Slides a side panel over its parent behind a darkened scrim. The overlay tracks the parent's
 * size through an event filter, and the panel lives inside a clipping child whose width sets how
 * much of it shows. open and close animate a linear progress from where it stands; _setProgress
 * eases that into _value, which _place and paintEvent use for panel position, scrim and shadow. At
 * zero the overlay hides itself.
 */
#include "screens/home/drawer_overlay.h"

#include <QEasingCurve>
#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace zelko {

DrawerOverlay::DrawerOverlay(QWidget *panel, QWidget *parent)
    : QWidget(parent)
    , _clip(new QWidget(this))
    , _panel(panel)
    , _animation(new QVariantAnimation(this))
{
    // The panel is reparented into the clip, which takes part of its ownership away from the
    // caller.
    _panel->setParent(_clip);
    _panel->setFixedWidth(panelWidth);
    connect(_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { _setProgress(value.toReal()); });
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    hide();
    _place();
}

void DrawerOverlay::open()
{
    _runTo(1);
}

void DrawerOverlay::close()
{
    _runTo(0);
}

QRect DrawerOverlay::visiblePanelRect() const
{
    return _clip->isVisible() ? _clip->geometry() : QRect();
}

void DrawerOverlay::_runTo(qreal target)
{
    // A repeated request for the same target is dropped while running or once there, so a second
    // open does not restart the slide.
    if (target == _target && (_animation->state() == QAbstractAnimation::Running || _progress == target))
        return;
    _target = target;
    _animation->stop();
    // Opening eases out, closing eases in, each over the part of the way that is left.
    _animation->setEasingCurve(QEasingCurve::Linear);
    _animation->setStartValue(_progress);
    _animation->setEndValue(target);
    // Duration scales with the distance left: closing from progress 0.5 takes half of
    // durationMilliseconds, rounded.
    _animation->setDuration(int(std::lround(std::abs(target - _progress) * durationMilliseconds)));
    if (target > 0) {
        show();
        raise();
    }
    // A zero duration still applies the target at once, since a zero-length animation would not
    // emit a value.
    if (_animation->duration() == 0) {
        _setProgress(target);
        return;
    }
    _animation->start();
}

void DrawerOverlay::_setProgress(qreal progress)
{
    _progress = progress;
    // Opening uses OutCubic and closing InCubic, chosen by the target rather than by the direction
    // of the last step.
    const QEasingCurve curve(_target > 0 ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    _value = curve.valueForProgress(progress);
    // Hiding happens only at the end of a close, so an open starting from zero is not hidden.
    if (_value <= 0 && _target <= 0) {
        _value = 0;
        hide();
        return;
    }
    _place();
    update();
}

void DrawerOverlay::_place()
{
    // For instance _value 0.5 shows half of panelWidth, rounded to whole pixels.
    const int visible = int(std::lround(_value * panelWidth));
    _clip->setVisible(visible > 0);
    _panel->setFixedHeight(height());
    // Sliding in: the panel's inner edge leads, its outer edge stays beyond the screen's.
    if (layoutDirection() == Qt::RightToLeft) {
        _clip->setGeometry(width() - visible, 0, visible, height());
        _panel->move(0, 0);
    } else {
        _clip->setGeometry(0, 0, visible, height());
        // Shifting the panel left by its hidden part keeps its right, inner edge at the clip's
        // edge, so it slides in rather than uncovering.
        _panel->move(visible - panelWidth, 0);
    }
}

bool DrawerOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        // The overlay is not in a layout, so it follows the parent's size here.
        setGeometry(parentWidget()->rect());
        _place();
    }
    return QWidget::eventFilter(watched, event);
}

void DrawerOverlay::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        _place();
}

void DrawerOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor scrim(Qt::black);
    // The scrim darkens with _value, reaching scrimOpacity when fully open.
    scrim.setAlphaF(float(scrimOpacity * _value));
    painter.fillRect(rect(), scrim);

    // The panel's shadow, deeper as it comes in, cast over the screen beside its inner edge.
    const QRect panel = _clip->geometry();
    const qreal depth = elevation * _value;
    if (depth <= 0)
        return;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // QRect::right is inclusive, hence the +1 to start just beyond the panel in left-to-right.
    const qreal edge = rtl ? panel.left() : panel.right() + 1;
    const QRectF band = rtl ? QRectF(edge - depth, 0, depth, height()) : QRectF(edge, 0, depth, height());
    QLinearGradient gradient(QPointF(edge, 0), QPointF(rtl ? edge - depth : edge + depth, 0));
    // The shadow starts at alpha 70 times _value at the edge and fades to clear over depth pixels.
    gradient.setColorAt(0, QColor(0, 0, 0, int(70 * _value)));
    gradient.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(band, gradient);
}

void DrawerOverlay::mousePressEvent(QMouseEvent *event)
{
    // Every press is accepted so nothing under the scrim receives it; a press outside the panel
    // closes the drawer.
    event->accept();
    if (_value > 0 && !_clip->geometry().contains(event->position().toPoint()))
        close();
}

} // namespace zelko
