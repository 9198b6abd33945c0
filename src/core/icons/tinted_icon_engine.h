#pragma once

#include "core/icons/icon_tint.h"

#include <QIconEngine>

#include <functional>

namespace zelko {

// Paints a drawing into the square it is given, in device pixels, with one colour.
using IconDrawing = std::function<QImage(int pixels, const QColor &color)>;

// A QIcon engine that renders its drawing at the exact device size asked for (QIcon asks for the
// device size of the scale it paints at), in the tint resolved at
// paint time (the theme's disabled colour for the disabled mode). The last rendering is kept, so a
// button that repaints does not render again until the size, scale or colour changes.
class TintedIconEngine : public QIconEngine
{
public:
    TintedIconEngine(IconDrawing drawing, IconTint tint);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    QPixmap _render(const QSize &pixels, QIcon::Mode mode);

    IconDrawing _drawing;
    IconTint _tint;
    QPixmap _cached;
    QRgb _cachedColor = 0;
};

} // namespace zelko
