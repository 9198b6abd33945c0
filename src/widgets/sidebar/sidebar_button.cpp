/*
 * Paints a sidebar button in one of three shapes from the palette current at paint time. The fill
 * is the highlight while highlighted, otherwise the hover colour while hovered or pressed. The
 * focus ring, the wide button's border and the icon are then drawn over it. Square buttons centre
 * their icon; wide and link buttons put the icon at the start side and the elided text after it.
 */
#include "widgets/sidebar/sidebar_button.h"

#include "core/theme/zelko_theme.h"
#include "widgets/sidebar/sidebar_palette.h"
#include "widgets/sidebar/sidebar_row_delegate.h"

#include <QPainter>
#include <QPainterPath>

namespace zelko {

namespace {

// The square's side and the fixed height of every shape; 12 is the corner radius.
constexpr int side = 42;
constexpr qreal radius = 12;

} // namespace

SidebarButton::SidebarButton(Shape shape, ZelkoIconKind icon, int iconSize, QWidget *parent)
    : QAbstractButton(parent)
    , _shape(shape)
    , _icon(icon)
    , _iconSize(iconSize)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QFont font(ZelkoTheme::fontFamily());
    font.setPixelSize(14);
    font.setWeight(shape == Shape::wide ? QFont::Medium : QFont::Normal);
    setFont(font);
    // Only the square is fixed in both directions; wide and link buttons take their width from the
    // layout.
    if (shape == Shape::square)
        setFixedSize(side, side);
    else
        setFixedHeight(side);
}

void SidebarButton::setHighlighted(bool highlighted)
{
    if (_highlighted == highlighted)
        return;
    _highlighted = highlighted;
    update();
}

QSize SidebarButton::sizeHint() const
{
    if (_shape == Shape::square)
        return { side, side };
    // The width fits the whole text: an 18 px icon and an 80 px text give 134.
    return { _iconSize + 36 + fontMetrics().horizontalAdvance(text()), side };
}

QSize SidebarButton::minimumSizeHint() const
{
    // The minimum leaves room for the icon and its padding only, so the text may elide down to
    // nothing.
    return _shape == Shape::square ? QSize(side, side) : QSize(_iconSize + 24, side);
}

void SidebarButton::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarButton::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SidebarButton::paintEvent(QPaintEvent *)
{
    const SidebarPalette palette = SidebarPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity applies to everything painted after it, icon and text included.
    if (!isEnabled())
        painter.setOpacity(0.4);
    // The half-pixel inset puts the 1 px border on pixel centres, so it stays crisp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    // The highlight wins over hover; in the dark palette searchOpen is transparent, so a
    // highlighted button there shows no fill, even on hover.
    if (_highlighted)
        painter.fillPath(shape, palette.searchOpen);
    else if (isEnabled() && (_hovered || isDown()))
        painter.fillPath(shape, palette.hover);
    // Only the wide shape is bordered; links stay flat.
    if (_shape == Shape::wide) {
        painter.setPen(QPen(palette.border, 1));
        painter.drawPath(shape);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette.icon, 1.5));
        // Inset by half the 1.5 px pen, so the ring stays inside the rounded box.
        painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    }

    // Rendered at the device pixel ratio on each paint, so the icon stays sharp on high-density
    // screens.
    const QImage icon = ZelkoIcons::render(_icon, _iconSize, palette.icon, devicePixelRatioF());
    if (_shape == Shape::square) {
        painter.drawImage(QRect((width() - _iconSize) / 2, (height() - _iconSize) / 2, _iconSize, _iconSize), icon);
        return;
    }
    // Icon, then text, from the start side.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int padding = 12;
    const int iconX = rtl ? width() - padding - _iconSize : padding;
    painter.drawImage(QRect(iconX, (height() - _iconSize) / 2, _iconSize, _iconSize), icon);
    // With an 18 px icon the text starts at 40 px from the start side and ends 12 px before the
    // far edge; in right-to-left the same rectangle is mirrored.
    const int textStart = padding + _iconSize + 10;
    const QRect textRect = rtl ? QRect(padding, 0, width() - textStart - padding, height())
                               : QRect(textStart, 0, width() - textStart - padding, height());
    painter.setFont(font());
    painter.setPen(palette.primaryText);
    drawElidedLine(&painter, textRect, text(), layoutDirection());
}

} // namespace zelko
