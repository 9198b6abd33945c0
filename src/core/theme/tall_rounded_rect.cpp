#include "core/theme/tall_rounded_rect.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zelko {

namespace {

bool onHalfPixel(qreal value)
{
    return std::abs(value - std::floor(value) - 0.5) < 1e-6;
}

// The part of `shape` worth drawing for the band: cut a corner's height (and a pen's width) beyond
// it, so the cut ends fall outside the band and what the band shows is unchanged.
QRectF cutToBand(const QRectF &shape, qreal radius, qreal top, qreal bottom)
{
    const qreal margin = radius + 4;
    QRectF cut = shape;
    if (top - margin > cut.top())
        cut.setTop(top - margin);
    if (bottom + margin < cut.bottom())
        cut.setBottom(bottom + margin);
    return cut;
}

// Fills in strips of at most 64 rows: the raster engine hands a translucent fill of more rows to its
// thread pool, and waking threads costs more than these narrow fills do.
void fillInStrips(QPainter &painter, const QRectF &rect, const QBrush &brush)
{
    constexpr qreal strip = 64;
    for (qreal y = rect.top(); y < rect.bottom(); y += strip)
        painter.fillRect(QRectF(rect.left(), y, rect.width(), std::min(strip, rect.bottom() - y)), brush);
}

} // namespace

void drawTallRoundedRect(QPainter &painter, const QRectF &shape, qreal radius, qreal top, qreal bottom)
{
    if (shape.isEmpty() || bottom <= top)
        return;
    const QPen pen = painter.pen();
    const bool gridPen = pen.style() == Qt::NoPen
        || (pen.style() == Qt::SolidLine && pen.widthF() == 1 && pen.brush().style() == Qt::SolidPattern
            && onHalfPixel(shape.left()) && onHalfPixel(shape.right()));
    // The straight stretch: whole rows between the corners.
    const qreal straightTop = std::ceil(shape.top() + radius + 1);
    const qreal straightBottom = std::floor(shape.bottom() - radius - 1);
    if (!gridPen || straightBottom <= straightTop) {
        const QRectF cut = cutToBand(shape, radius, top, bottom);
        if (cut.height() > 0)
            painter.drawRoundedRect(cut, radius, radius);
        return;
    }

    const auto drawCorners = [&](qreal from, qreal to) {
        from = std::max(from, top);
        to = std::min(to, bottom);
        if (to <= from)
            return;
        painter.save();
        painter.setClipRect(QRectF(shape.left() - 2, from, shape.width() + 4, to - from), Qt::IntersectClip);
        painter.drawRoundedRect(cutToBand(shape, radius, from, to), radius, radius);
        painter.restore();
    };
    drawCorners(shape.top() - 2, straightTop);
    drawCorners(straightBottom, shape.bottom() + 2);

    const qreal from = std::max(straightTop, std::floor(top));
    const qreal to = std::min(straightBottom, std::ceil(bottom));
    if (to <= from)
        return;
    if (painter.brush().style() != Qt::NoBrush) {
        // Under a pen the fill stops at the border's columns, so it covers whole pixels only.
        const QRectF inside = pen.style() == Qt::NoPen ? QRectF(shape.left(), from, shape.width(), to - from)
                                                       : QRectF(shape.left() + 0.5, from, shape.width() - 1, to - from);
        fillInStrips(painter, inside, painter.brush());
    }
    if (pen.style() != Qt::NoPen) {
        fillInStrips(painter, QRectF(shape.left() - 0.5, from, 1, to - from), pen.brush());
        fillInStrips(painter, QRectF(shape.right() - 0.5, from, 1, to - from), pen.brush());
    }
}

} // namespace zelko
