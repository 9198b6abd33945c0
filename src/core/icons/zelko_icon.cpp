/*
 * Shows one drawing of the icon set in a widget of fixed size, rendered by ZelkoIcons::render and
 * reused until the kind, the pixel ratio or the resolved colour changes.
 */
#include "core/icons/zelko_icon.h"

#include <QPainter>

#include <cmath>

namespace zelko {

ZelkoIcon::ZelkoIcon(ZelkoIconKind kind, qreal size, IconTint color, QWidget *parent)
    : QWidget(parent)
    , _kind(kind)
    , _size(size)
    , _color(std::move(color))
{
    // The side is the size rounded up: 18.5 gives a 19 by 19 widget.
    setFixedSize(sizeHint());
}

void ZelkoIcon::setKind(ZelkoIconKind kind)
{
    _kind = kind;
    // A cleared image makes the next paint render again; setColor skips this step because paint
    // compares colours.
    _rendered = {};
    update();
}

void ZelkoIcon::setColor(IconTint color)
{
    _color = std::move(color);
    update();
}

QSize ZelkoIcon::sizeHint() const
{
    const int side = int(std::ceil(_size));
    return QSize(side, side);
}

void ZelkoIcon::paintEvent(QPaintEvent *)
{
    const auto color = isEnabled() ? _color.resolve() : _color.resolveDisabled();
    const auto ratio = devicePixelRatioF();
    if (_rendered.isNull() || _rendered.devicePixelRatio() != ratio || _renderedColor != color.rgba()) {
        _rendered = ZelkoIcons::render(_kind, _size, color, ratio);
        _renderedColor = color.rgba();
    }
    QPainter painter(this);
    const QSizeF drawn(_size, _size);
    painter.drawImage(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), _rendered);
}

} // namespace zelko
