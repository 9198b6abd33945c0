#pragma once

#include <QtGlobal>

class QPainter;
class QRectF;

namespace zelko {

// Draws a rounded rectangle with the painter's pen and brush, only between `top` and `bottom` (the
// band being painted). The corners are drawn as a shape; the straight stretch between them, when the
// pen is one pixel wide on the pixel grid (edges at half pixels), as plain rectangles that give the
// same pixels. An antialiased outline costs far more than a fill, and the card of a long reply is
// thousands of pixels tall and painted on every streamed update.
void drawTallRoundedRect(QPainter &painter, const QRectF &shape, qreal radius, qreal top, qreal bottom);

// Whether an antialiased shape drawn once into an image and copied with this painter gives the pixels
// the painter would draw: it antialiases, moves by whole device pixels only, and neither fades nor
// blends otherwise than source over.
bool copiedShapesMatchDrawing(const QPainter &painter);

} // namespace zelko
