/*
 * Paints an icon by calling a drawing function with a square side and a resolved colour. The last
 * pixmap is kept and reused while the size and colour stay the same. The colour is resolved on
 * every request, so a theme change yields a redraw.
 */
#include "core/icons/tinted_icon_engine.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zelko {

TintedIconEngine::TintedIconEngine(IconDrawing drawing, IconTint tint)
    : _drawing(std::move(drawing))
    , _tint(std::move(tint))
{ }

QPixmap TintedIconEngine::_render(const QSize &pixels, QIcon::Mode mode)
{
    const auto color = mode == QIcon::Disabled ? _tint.resolveDisabled() : _tint.resolve();
    // Only size and final colour key the cache, so modes that resolve to the same colour share it.
    if (!_cached.isNull() && _cached.size() == pixels && _cachedColor == color.rgba())
        return _cached;

    QPixmap pixmap(pixels);
    pixmap.fill(Qt::transparent);
    // Non-square sizes get a centred square: 24×18 gives side 18 drawn at (3, 0).
    const int side = std::min(pixels.width(), pixels.height());
    if (side > 0) {
        QPainter painter(&pixmap);
        painter.drawImage(QPoint((pixels.width() - side) / 2, (pixels.height() - side) / 2), _drawing(side, color));
    }
    _cached = pixmap;
    _cachedColor = color.rgba();
    return pixmap;
}

void TintedIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    const auto scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Renders in device pixels: a 16×16 rect at ratio 1.5 becomes 24×24, and the ratio then draws
    // it at 16×16 logical size.
    auto pixmap = _render(QSize(int(std::lround(rect.width() * scale)), int(std::lround(rect.height() * scale))), mode);
    pixmap.setDevicePixelRatio(scale);
    painter->drawPixmap(rect.topLeft(), pixmap);
}

QPixmap TintedIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State)
{
    return _render(size, mode);
}

QIconEngine *TintedIconEngine::clone() const
{
    return new TintedIconEngine(_drawing, _tint);
}

QString TintedIconEngine::key() const
{
    return QStringLiteral("zelko-tinted");
}

} // namespace zelko
