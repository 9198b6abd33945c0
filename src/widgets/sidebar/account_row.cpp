/*
 * A clickable sidebar row for the account. It shows a circular avatar at the leading edge, the
 * display name with an optional plan line, and a store icon at the trailing edge. These sit over a
 * rounded background that appears on hover or highlight, with an outline when focused. setAccount
 * supplies the name, plan label, initials and avatar URL; the avatar child uses the initials badge
 * as its fallback and is positioned by resizeEvent. paintEvent draws everything else. Hover is
 * tracked through enter and leave events, and the highlight is set from outside.
 */
#include "widgets/sidebar/account_row.h"

#include "core/icons/zelko_icons.h"
#include "core/theme/zelko_theme.h"
#include "widgets/authenticated_avatar.h"
#include "widgets/sidebar/initials_badge.h"
#include "widgets/sidebar/sidebar_palette.h"
#include "widgets/sidebar/sidebar_row_delegate.h"

#include <QPainter>
#include <QPainterPath>

namespace zelko {

namespace {

constexpr int rowHeight = 52;
constexpr int padding = 10;
constexpr int storeSize = 18;

QFont textFont(int pixelSize, int weight)
{
    QFont font(ZelkoTheme::fontFamily());
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

AccountRow::AccountRow(QWidget *parent)
    : QAbstractButton(parent)
    , _initials(new InitialsBadge)
    , _avatar(new AuthenticatedAvatar(QString(), _initials, this))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(rowHeight);
    _avatar->setClip(AuthenticatedAvatar::Clip::circle);
    _avatar->setFixedSize(avatarSize, avatarSize);
    // The avatar ignores the mouse, so presses on it reach the row button.
    _avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AccountRow::setAccount(
    const QString &displayName, const QString &planLabel, const QString &initials, const QString &avatarUrl)
{
    _displayName = displayName;
    _planLabel = planLabel;
    _initials->setInitials(initials);
    _avatar->setUrl(avatarUrl);
    update();
}

void AccountRow::setHighlighted(bool highlighted)
{
    // An unchanged value returns early without a repaint.
    if (_highlighted == highlighted)
        return;
    _highlighted = highlighted;
    update();
}

QSize AccountRow::sizeHint() const
{
    // Only the width of 260 is a preference; the height is fixed to the row height.
    return { 260, rowHeight };
}

void AccountRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The avatar is centred vertically and sits padding from the leading edge, which is the right
    // edge in right-to-left layouts.
    _avatar->move(rtl ? width() - padding - avatarSize : padding, (height() - avatarSize) / 2);
}

void AccountRow::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AccountRow::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void AccountRow::paintEvent(QPaintEvent *)
{
    const SidebarPalette palette = SidebarPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 12, 12);
    // Hover and highlight share one fill, so either shows the same background.
    if (_highlighted || _hovered)
        painter.fillPath(shape, palette.hover);
    if (hasFocus()) {
        painter.setPen(QPen(palette.icon, 1.5));
        // The outline is inset by half its 1.5 pen width so the stroke stays inside the rounded
        // box.
        painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
    }

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QImage store
        = ZelkoIcons::render(ZelkoIconKind::store, storeSize, palette.secondaryText, devicePixelRatioF());
    // The store icon takes the trailing edge: right in left-to-right layouts, left in
    // right-to-left.
    const int storeX = rtl ? padding : width() - padding - storeSize;
    painter.drawImage(QRect(storeX, (height() - storeSize) / 2, storeSize, storeSize), store);

    const int textStart = padding + avatarSize + 10;
    // The text band starts 10 px past the avatar and stops 8 px before the store icon. In
    // right-to-left it starts after the icon instead.
    const int textWidth = width() - textStart - padding - storeSize - 8;
    const int textX = rtl ? padding + storeSize + 8 : textStart;
    // With a plan label, the name takes a 20 px band at y 7 and the plan line takes y 27. Without
    // one, the name fills the whole height, so it is centred.
    const bool twoLines = !_planLabel.isEmpty();
    const int nameTop = twoLines ? 7 : 0;
    const int nameHeight = twoLines ? 20 : height();
    painter.setFont(textFont(14, 500));
    painter.setPen(palette.primaryText);
    drawElidedLine(&painter, QRect(textX, nameTop, textWidth, nameHeight), _displayName, layoutDirection());
    if (twoLines) {
        painter.setFont(textFont(12, 400));
        painter.setPen(palette.secondaryText);
        drawElidedLine(&painter, QRect(textX, 27, textWidth, 18), _planLabel, layoutDirection());
    }
}

} // namespace zelko
