#include "core/theme/layered_card.h"

#include "core/theme/tall_rounded_rect.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace zelko {

namespace {

// The straight middle of the model card: copied in pieces this long along the card's edges. Pieces of
// at most 64 rows keep the raster engine from handing a translucent copy to its thread pool, whose
// waking costs more than these narrow copies do.
constexpr int stretchColumns = 256;
constexpr int stretchRows = 64;

// A card with the same corners and edges as the one painted, its straight middle cut to the stretch:
// every row of its middle rows and every column of its middle columns is the same.
struct Model
{
    QImage image;
    // Rows and columns at each side of the outer box that hold a curve of some layer.
    int corner = 0;
    // The pixel inside every layer's straight edges (premultiplied).
    QRgb centre = 0;
};

// The pixel box the layers cover: antialiasing reaches a pixel beyond each pen's half width.
QRect outerBox(const QRectF &card, std::span<const CardLayer> layers)
{
    QRectF reach;
    for (const CardLayer &layer : layers) {
        const qreal pen = layer.pen.style() == Qt::NoPen ? 0 : layer.pen.widthF() / 2;
        const qreal grow = pen + 1;
        reach |= card.marginsAdded(layer.outset).marginsAdded(QMarginsF(grow, grow, grow, grow));
    }
    const int left = int(std::floor(reach.left()));
    const int top = int(std::floor(reach.top()));
    return QRect(QPoint(left, top), QPoint(int(std::ceil(reach.right())) - 1, int(std::ceil(reach.bottom())) - 1));
}

// How many rows and columns from the outer box's edges the curves of the layers reach.
int cornerReach(const QRectF &card, const QRect &box, std::span<const CardLayer> layers)
{
    qreal reach = 0;
    for (const CardLayer &layer : layers) {
        const QRectF shape = card.marginsAdded(layer.outset);
        const qreal pen = layer.pen.style() == Qt::NoPen ? 0 : layer.pen.widthF() / 2;
        const qreal curve = layer.radius + pen + 1;
        reach = std::max({ reach, shape.left() - box.left() + curve, shape.top() - box.top() + curve,
            box.right() + 1 - shape.right() + curve, box.bottom() + 1 - shape.bottom() + curve });
    }
    return int(std::ceil(reach)) + 1;
}

using Key = std::vector<double>;

// What sets the model's pixels: where the card lies on the pixel grid and how each layer looks.
Key modelKey(const QRectF &card, const QRect &box, std::span<const CardLayer> layers)
{
    Key key { card.left() - box.left(), card.top() - box.top(), box.right() + 1 - card.right(),
        box.bottom() + 1 - card.bottom() };
    for (const CardLayer &layer : layers) {
        key.insert(key.end(),
            { layer.outset.left(), layer.outset.top(), layer.outset.right(), layer.outset.bottom(), layer.radius,
                double(layer.pen.style()), layer.pen.widthF(), double(layer.pen.color().rgba()),
                double(layer.brush.style()), double(layer.brush.color().rgba()) });
    }
    return key;
}

Model drawModel(const QRectF &card, const QRect &box, int corner, std::span<const CardLayer> layers)
{
    const QSize size(2 * corner + stretchColumns, 2 * corner + stretchRows);
    // The model's card keeps the painted card's distances to the outer box, and so its place on the
    // pixel grid; only its straight middle is shorter or longer.
    const QRectF modelCard(QPointF(card.left() - box.left(), card.top() - box.top()),
        QPointF(size.width() - (box.right() + 1 - card.right()), size.height() - (box.bottom() + 1 - card.bottom())));
    Model model;
    model.corner = corner;
    model.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    model.image.fill(Qt::transparent);
    QPainter painter(&model.image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const CardLayer &layer : layers) {
        painter.setPen(layer.pen);
        painter.setBrush(layer.brush);
        painter.drawRoundedRect(modelCard.marginsAdded(layer.outset), layer.radius, layer.radius);
    }
    painter.end();
    model.centre = model.image.pixel(size.width() / 2, size.height() / 2);
    return model;
}

// Models are drawn and used by widgets' painting, on the GUI thread only. Cards come in a handful of
// looks; a theme change starts the collection anew.
const Model &modelFor(const QRectF &card, const QRect &box, int corner, std::span<const CardLayer> layers)
{
    static std::vector<std::pair<Key, Model>> models;
    Key key = modelKey(card, box, layers);
    for (const auto &[known, model] : models) {
        if (known == key)
            return model;
    }
    if (models.size() >= 16)
        models.clear();
    models.emplace_back(std::move(key), drawModel(card, box, corner, layers));
    return models.back().second;
}

// A run of rows or columns of the painted card and where the model holds them.
struct Stretch
{
    int start = 0;
    int end = 0;
    int modelStart = 0;
    // The model's length of it, which a longer run repeats.
    int modelLength = 0;
};

void drawFromModel(QPainter &painter, const Model &model, const QRect &box, int bandTop, int bandBottom)
{
    const int corner = model.corner;
    const Stretch columns[] = {
        { box.left(), box.left() + corner, 0, corner },
        { box.left() + corner, box.right() + 1 - corner, corner, stretchColumns },
        { box.right() + 1 - corner, box.right() + 1, corner + stretchColumns, corner },
    };
    const Stretch rows[] = {
        { box.top(), box.top() + corner, 0, corner },
        { box.top() + corner, box.bottom() + 1 - corner, corner, stretchRows },
        { box.bottom() + 1 - corner, box.bottom() + 1, corner + stretchRows, corner },
    };
    const QColor centre = QColor::fromRgba(model.centre);
    for (const Stretch &row : rows) {
        const int from = std::max(row.start, bandTop);
        const int to = std::min(row.end, bandBottom);
        if (to <= from)
            continue;
        // A corner's rows are taken from where the band starts in them; the middle's rows are all alike.
        const bool middleRows = &row == &rows[1];
        const int modelTop = middleRows ? row.modelStart : row.modelStart + from - row.start;
        for (const Stretch &column : columns) {
            const bool middle = middleRows && &column == &columns[1];
            if (middle && qAlpha(model.centre) == 0)
                continue;
            for (int y = from; y < to; y += row.modelLength) {
                const int height = std::min(row.modelLength, to - y);
                if (middle && qAlpha(model.centre) == 255) {
                    painter.fillRect(QRect(column.start, y, column.end - column.start, height), centre);
                    continue;
                }
                for (int x = column.start; x < column.end; x += column.modelLength) {
                    const int width = std::min(column.modelLength, column.end - x);
                    painter.drawImage(QPoint(x, y), model.image, QRect(column.modelStart, modelTop, width, height));
                }
            }
        }
    }
}

// Whether the model's key (see modelKey) says all there is about how the layers look: plain colours
// and solid pens.
bool plainLayers(std::span<const CardLayer> layers)
{
    return std::all_of(layers.begin(), layers.end(), [](const CardLayer &layer) {
        const Qt::BrushStyle brush = layer.brush.style();
        const Qt::PenStyle pen = layer.pen.style();
        return (brush == Qt::NoBrush || brush == Qt::SolidPattern)
            && (pen == Qt::NoPen || (pen == Qt::SolidLine && layer.pen.brush().style() == Qt::SolidPattern));
    });
}

} // namespace

void drawLayeredCard(QPainter &painter, const QRectF &card, std::span<const CardLayer> layers, qreal top, qreal bottom)
{
    if (card.isEmpty() || layers.empty() || bottom <= top)
        return;
    const QRect box = outerBox(card, layers);
    const int corner = cornerReach(card, box, layers);
    const bool copies = copiedShapesMatchDrawing(painter) && box.width() > 2 * corner && box.height() > 2 * corner
        && plainLayers(layers);
    if (!copies) {
        painter.save();
        for (const CardLayer &layer : layers) {
            painter.setPen(layer.pen);
            painter.setBrush(layer.brush);
            drawTallRoundedRect(painter, card.marginsAdded(layer.outset), layer.radius, top, bottom);
        }
        painter.restore();
        return;
    }
    drawFromModel(painter, modelFor(card, box, corner, layers), box, int(std::floor(top)), int(std::ceil(bottom)));
}

} // namespace zelko
