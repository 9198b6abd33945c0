#pragma once

#include "core/icons/zelko_icons.h"

#include <QAbstractButton>
#include <QImage>

namespace zelko {

// A button of the sidebar in its own colours: an icon alone in a square, or an icon and a text at the
// start side (the toolbar's wide button, bordered; the links, flat). It can be drawn highlighted, as
// the search toggle is while the field is shown.
class SidebarButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Shape
    {
        square,
        wide,
        link
    };

    SidebarButton(Shape shape, ZelkoIconKind icon, int iconSize, QWidget *parent = nullptr);

    ZelkoIconKind iconKind() const { return _icon; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Shape _shape;
    ZelkoIconKind _icon;
    int _iconSize;
    bool _highlighted = false;
    bool _hovered = false;
};

} // namespace zelko
