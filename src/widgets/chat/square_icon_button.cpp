/*
 * Paints a fixed 38 by 38 rounded square button with one centred icon, tracking hover itself
 * through the enter and leave events so the fill can change. The fill is drawn only while the
 * button is enabled, and the border thickens when it has keyboard focus.
 */
#include "widgets/chat/square_icon_button.h"

#include "core/theme/zelko_theme.h"

#include <QPainter>

namespace zelko {

SquareIconButton::SquareIconButton(ZelkoIconKind kind, QWidget *parent)
    : QAbstractButton(parent)
    , _kind(kind)
{
    // The icon is tinted with the text colour once, at construction.
    setIcon(ZelkoIcons::icon(kind, ThemeColor::text));
    setIconSize(QSize(iconSide, iconSide));
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

QSize SquareIconButton::sizeHint() const
{
    return QSize(side, side);
}

void SquareIconButton::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SquareIconButton::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SquareIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = ZelkoTheme::color(ThemeColor::text);
    QColor fill = Qt::transparent;
    // A pressed button gets a 12% wash of the text colour, a hovered one 6%; a disabled button
    // stays unfilled even under the pointer.
    if (isEnabled() && (isDown() || _hovered)) {
        fill = text;
        fill.setAlphaF(isDown() ? 0.12f : 0.06f);
    }
    const bool focused = hasFocus() && focusPolicy() != Qt::NoFocus;
    painter.setPen(QPen(focused ? text : ZelkoTheme::color(ThemeColor::outline), focused ? 2 : 1));
    painter.setBrush(fill);
    // Insetting by one pixel keeps the 2 px focus pen inside the widget instead of clipped at its
    // edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    const QSize icon = iconSize();
    // Centres the icon: (38 - 18) / 2 gives a 10 px offset on each side.
    const QRect iconRect((width() - icon.width()) / 2, (height() - icon.height()) / 2, icon.width(), icon.height());
    this->icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

} // namespace zelko
