/*
 * Paints the initials in the account avatar's place: a grey circle whose shade follows the
 * palette's dark flag, with the text centred in the sidebar's primary text colour.
 */
#include "widgets/sidebar/initials_badge.h"

#include "core/theme/zelko_theme.h"
#include "widgets/sidebar/sidebar_palette.h"

#include <QPainter>

namespace zelko {

InitialsBadge::InitialsBadge(QWidget *parent)
    : QWidget(parent)
{ }

void InitialsBadge::setInitials(const QString &initials)
{
    if (_initials == initials)
        return;
    _initials = initials;
    update();
}

void InitialsBadge::paintEvent(QPaintEvent *)
{
    const SidebarPalette palette = SidebarPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.dark ? QColor(0x3A, 0x3A, 0x3A) : QColor(0xE3, 0xE3, 0xE3));
    // The circle is the largest square centred in the widget, so a non-square size doesn't stretch
    // it.
    const int side = qMin(width(), height());
    const QRect circle((width() - side) / 2, (height() - side) / 2, side, side);
    painter.drawEllipse(circle);
    QFont font(ZelkoTheme::fontFamily());
    // Text height is 7/16 of the circle, with a floor of 10 px: a 32 px badge gets 14 px text.
    font.setPixelSize(qMax(10, side * 7 / 16));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(palette.primaryText);
    painter.drawText(circle, Qt::AlignCenter, _initials);
}

} // namespace zelko
