#pragma once

#include <QBrush>
#include <QMarginsF>
#include <QPen>

#include <span>

class QPainter;
class QRectF;

namespace zelko {

// One rounded rectangle of a card: a ring of its shadow, its border, its fill.
struct CardLayer
{
    // How far the layer reaches beyond the card on each side (negative: inside it).
    QMarginsF outset;
    qreal radius = 0;
    QPen pen;
    QBrush brush;
};

// Draws the layers in order, as drawing each with QPainter::drawRoundedRect would, but only the rows
// between `top` and `bottom` (the band being painted). The layers are drawn together once into a small
// image of a card with the same corners, and a card of any size is pieced together from its corners
// and copies of its straight edges: a streamed reply repaints a band of its card, with every ring of
// its shadow, on each update, and drawing each ring's edges and corners separately costs several times
// as much. A painter that scales, turns, fades or blends its drawing draws each layer itself.
void drawLayeredCard(QPainter &painter, const QRectF &card, std::span<const CardLayer> layers, qreal top, qreal bottom);

} // namespace zelko
