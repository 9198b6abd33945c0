/*
 * Paints the wallet sheet in three layers within one rounded shape: a white fill, 1-pixel grid
 * lines every gridStep pixels, and a translucent white-to-light-grey vertical wash that fades the
 * grid.
 */
#include "screens/plans/wallet_panel.h"

#include <QPainter>
#include <QPainterPath>

namespace zelko {

void WalletPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, Qt::white);
    // The clip keeps the grid lines and wash from crossing the rounded corners.
    painter.setClipPath(shape);

    QColor line = QColor::fromRgb(0xE4E4E7);
    line.setAlphaF(0.42f);
    painter.setPen(QPen(line, 1));
    // Lines start at gridStep rather than 0 so none sits on the edge. The half-pixel offset makes
    // a 1-pixel line cover exactly one pixel column.
    for (int x = gridStep; x < width(); x += gridStep)
        painter.drawLine(QPointF(x + 0.5, 0), QPointF(x + 0.5, height()));
    for (int y = gridStep; y < height(); y += gridStep)
        painter.drawLine(QPointF(0, y + 0.5), QPointF(width(), y + 0.5));

    QLinearGradient wash(rect().topLeft(), rect().bottomLeft());
    QColor top = Qt::white;
    top.setAlphaF(0.82f);
    QColor bottom = QColor::fromRgb(0xFAFAFA);
    bottom.setAlphaF(0.82f);
    wash.setColorAt(0, top);
    wash.setColorAt(1, bottom);
    painter.fillPath(shape, wash);
}

} // namespace zelko
