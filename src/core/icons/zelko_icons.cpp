/*
 * Turns a kind's SVG into a tinted square image, and wraps that rendering in a QIcon whose engine
 * picks the pixel size and colour at paint time.
 */
#include "core/icons/zelko_icons.h"

#include "core/icons/tinted_icon_engine.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace zelko {

QImage ZelkoIcons::render(ZelkoIconKind kind, qreal size, const QColor &color, qreal devicePixelRatio)
{
    // Device pixels per side, rounded to nearest: 18 logical at ratio 1.25 is 22.5, which becomes
    // 23; a negative product clamps to 0.
    const int pixels = std::max(0, int(std::lround(size * devicePixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg(kind));
    const auto box = renderer.viewBoxF().size();
    // With no pixels, an invalid document or an empty view box, the image stays fully transparent.
    if (pixels > 0 && renderer.isValid() && !box.isEmpty()) {
        const auto scale = std::min(pixels / box.width(), pixels / box.height());
        const QSizeF drawn(box.width() * scale, box.height() * scale);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF((pixels - drawn.width()) / 2, (pixels - drawn.height()) / 2), drawn));
        // Keep the coverage of every painted pixel, replace its colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QIcon ZelkoIcons::icon(ZelkoIconKind kind, const IconTint &tint)
{
    return QIcon(new TintedIconEngine(
        [kind](int pixels, const QColor &color) { return render(kind, pixels, color, 1.0); }, tint));
}

} // namespace zelko
