#pragma once

#include "core/icons/icon_tint.h"
#include "core/icons/zelko_icons.h"

#include <QImage>
#include <QWidget>

namespace zelko {

// One drawing of the icon set in a square of `size` logical pixels, in one colour. Rendered at the
// screen's pixel ratio, and again only when the ratio or the resolved colour changes.
class ZelkoIcon : public QWidget
{
    Q_OBJECT

public:
    ZelkoIcon(ZelkoIconKind kind, qreal size, IconTint color, QWidget *parent = nullptr);

    ZelkoIconKind kind() const { return _kind; }
    qreal iconSize() const { return _size; }
    void setKind(ZelkoIconKind kind);
    void setColor(IconTint color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ZelkoIconKind _kind;
    qreal _size;
    IconTint _color;
    QImage _rendered;
    QRgb _renderedColor = 0;
};

} // namespace zelko
