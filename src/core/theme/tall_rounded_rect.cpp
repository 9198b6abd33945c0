#include "core/theme/tall_rounded_rect.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace zelko {

namespace {

bool onHalfPixel(qreal value)
{
    return std::abs(value - std::floor(value) - 0.5) < 1e-6;
}

// The part of `shape` worth drawing for the band: cut two corners' height (and a pen's width) beyond
// it, so the cut ends fall outside the band and what the band shows is unchanged. Less would leave a
// cut shape lower than its two corners, whose radius the painter then shrinks.
QRectF cutToBand(const QRectF &shape, qreal radius, qreal top, qreal bottom)
{
    const qreal margin = 2 * radius + 4;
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

// A corner of a card, drawn once into an image of the corner's own columns and rows and copied from
// then on: even a small antialiased shape costs tens of microseconds to draw, and a streamed reply
// repaints the bottom corners of its card (and of its shadow's rings) on every update. The image is
// drawn at the same offset from the pixel grid as the card, so it holds the same pixels. Cards are
// painted by widgets, on the GUI thread only, which alone uses the collection.
const QImage &cornerImage(const QPainter &painter, const QRect &area, const QRectF &rounded, qreal radius)
{
    // Where the corner lies in its image, to the fraction of a pixel, its size and its colours.
    using Key = std::tuple<qreal, qreal, qreal, int, int, qreal, QRgb, QRgb, int>;
    static std::map<Key, QImage> cache;
    const QBrush &brush = painter.brush();
    const Key key { rounded.x() - area.x(), rounded.y() - area.y(), rounded.width(), area.width(), area.height(),
        radius, painter.pen().color().rgba(), brush.color().rgba(), int(brush.style()) };
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    // Cards come in a handful of looks; a theme change or a new radius starts the collection anew.
    if (cache.size() >= 64)
        cache.clear();
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter corner(&image);
    corner.setRenderHint(QPainter::Antialiasing);
    corner.setPen(painter.pen());
    corner.setBrush(brush);
    corner.translate(-area.topLeft());
    corner.drawRoundedRect(rounded, radius, radius);
    corner.end();
    return cache.emplace(key, std::move(image)).first->second;
}

} // namespace

bool copiedShapesMatchDrawing(const QPainter &painter)
{
    const QTransform transform = painter.deviceTransform();
    return painter.testRenderHint(QPainter::Antialiasing) && transform.type() <= QTransform::TxTranslate
        && transform.dx() == std::floor(transform.dx()) && transform.dy() == std::floor(transform.dy())
        && painter.opacity() == 1 && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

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

    // Between the corners, the rows of a band are plain: the pen's row along the edge and the fill
    // below or above it. Each corner is a small rounded rectangle with the same corner, clipped to the
    // corner's own columns (an antialiased shape costs by the length of its outline, and the straight
    // edges of a wide card would be most of it), and copied from an image where the painter draws it
    // as the image holds it.
    const bool gridEdges = pen.style() != Qt::NoPen && onHalfPixel(shape.top()) && onHalfPixel(shape.bottom());
    const qreal leftEnd = std::ceil(shape.left() + radius + 1);
    const qreal rightStart = std::floor(shape.right() - radius - 1);
    const qreal corner = 2 * radius + 8;
    const Qt::BrushStyle brushStyle = painter.brush().style();
    const bool copyCorners
        = copiedShapesMatchDrawing(painter) && (brushStyle == Qt::NoBrush || brushStyle == Qt::SolidPattern);
    const auto drawClipped = [&](const QRectF &clip, const QRectF &rounded) {
        painter.save();
        painter.setClipRect(clip, Qt::IntersectClip);
        painter.drawRoundedRect(rounded, radius, radius);
        painter.restore();
    };
    const auto drawCorners = [&](qreal from, qreal to, bool atTop) {
        from = std::max(from, top);
        to = std::min(to, bottom);
        if (to <= from)
            return;
        const QRectF rows(shape.left() - 2, from, shape.width() + 4, to - from);
        if (!gridEdges || rightStart <= leftEnd) {
            drawClipped(rows, cutToBand(shape, radius, from, to));
            return;
        }
        const qreal cornerTop = atTop ? shape.top() : shape.bottom() - corner;
        const qreal areaTop = atTop ? std::floor(shape.top()) - 2 : straightBottom;
        const qreal areaHeight = (atTop ? straightTop : std::floor(shape.bottom()) + 3) - areaTop;
        const qreal leftAreaStart = std::floor(shape.left()) - 2;
        const std::pair<QRect, QRectF> corners[] = {
            { QRectF(leftAreaStart, areaTop, leftEnd - leftAreaStart, areaHeight).toRect(),
                QRectF(shape.left(), cornerTop, corner, corner) },
            { QRectF(rightStart, areaTop, std::floor(shape.right()) + 3 - rightStart, areaHeight).toRect(),
                QRectF(shape.right() - corner, cornerTop, corner, corner) },
        };
        painter.save();
        painter.setClipRect(rows, Qt::IntersectClip);
        for (const auto &[area, rounded] : corners) {
            if (copyCorners)
                painter.drawImage(area.topLeft(), cornerImage(painter, area, rounded, radius));
            else
                drawClipped(area, rounded);
        }
        const qreal middle = rightStart - leftEnd;
        const qreal edge = std::floor(atTop ? shape.top() : shape.bottom());
        painter.fillRect(QRectF(leftEnd, edge, middle, 1), pen.brush());
        if (painter.brush().style() != Qt::NoBrush) {
            const qreal fillTop = atTop ? std::max(edge + 1, std::floor(from)) : std::floor(from);
            const qreal fillBottom = atTop ? std::ceil(to) : std::min(edge, std::ceil(to));
            if (fillBottom > fillTop)
                painter.fillRect(QRectF(leftEnd, fillTop, middle, fillBottom - fillTop), painter.brush());
        }
        painter.restore();
    };
    drawCorners(shape.top() - 2, straightTop, true);
    drawCorners(straightBottom, shape.bottom() + 2, false);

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
