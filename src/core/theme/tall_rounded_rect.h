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

// Whether what the painter draws lands on the device's pixels as it is drawn, shifted by whole pixels
// only: then an image of a shape drawn once holds the pixels the painter would draw.
bool drawsOnWholeDevicePixels(const QPainter &painter);

} // namespace zelko
