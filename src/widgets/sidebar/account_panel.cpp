/*
 * Paints the open account card. It is a rounded, bordered panel with the display name and an
 * optional contact line at the top, and a wallet box below with a gradient badge, a label and the
 * plan text. setAccount stores the strings and language-dependent labels, then schedules a
 * repaint; paintEvent draws everything from those fields with the sidebar palette. The only child,
 * the log-out button, is placed by resizeEvent in the top trailing corner, and its click is
 * re-emitted as logoutRequested. Positions mirror for right-to-left layouts.
 */
#include "widgets/sidebar/account_panel.h"

#include "core/content/app_strings.h"
#include "core/theme/zelko_theme.h"
#include "widgets/sidebar/sidebar_button.h"
#include "widgets/sidebar/sidebar_palette.h"
#include "widgets/sidebar/sidebar_row_delegate.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zelko {

namespace {

constexpr int padding = 14;
constexpr int walletTop = 70;
constexpr int walletHeight = 66;
constexpr int badgeSize = 40;
constexpr int logoutIconSize = 20;

// Weights are passed as numbers such as 600 and cast to QFont::Weight, which uses the same 100–900
// scale.
QFont textFont(int pixelSize, int weight)
{
    QFont font(ZelkoTheme::fontFamily());
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

AccountPanel::AccountPanel(QWidget *parent)
    : QWidget(parent)
    , _logout(new SidebarButton(SidebarButton::Shape::square, ZelkoIconKind::logout, logoutIconSize, this))
{
    setObjectName(QStringLiteral("sidebarAccountPanel"));
    setFixedHeight(panelHeight);
    _logout->setObjectName(QStringLiteral("sidebarLogout"));
    connect(_logout, &SidebarButton::clicked, this, &AccountPanel::logoutRequested);
}

void AccountPanel::setAccount(
    const QString &language, const QString &displayName, const QString &contact, const QString &planLabel)
{
    _displayName = displayName;
    // The contact is dropped when it is empty or equal to the name. For example, name "Sam" with
    // contact "Sam" leaves no second line.
    _contact = !contact.isEmpty() && contact != displayName ? contact : QString();
    _walletLabel = AppStrings::sidebarWalletBalance(language);
    _walletText = planLabel.isEmpty() ? AppStrings::planBasicFallback(language) : planLabel;
    _logout->setToolTip(AppStrings::commonLogout(language));
    // The accessible name copies the tooltip, so screen readers announce the same text.
    _logout->setAccessibleName(_logout->toolTip());
    setAccessibleName(AppStrings::sidebarAccount(language));
    update();
}

void AccountPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The button sits 6 px past the padding toward the outer edge and 4 px above it. In a 260-wide
    // panel, a 32-wide button lands at x = 260 − 14 + 6 − 32 = 220.
    _logout->move(rtl ? padding - 6 : width() - padding + 6 - _logout->width(), padding - 4);
}

void AccountPanel::paintEvent(QPaintEvent *)
{
    const SidebarPalette palette = SidebarPalette::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset puts the 1 px border on pixel centres, so it is not cut off at the
    // widget edges.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(card, palette.panelFill);
    painter.setPen(QPen(palette.border, 1));
    painter.drawPath(card);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The text band leaves room for the button; in right-to-left it starts after the button, which
    // then sits on the left.
    const int textWidth = width() - 2 * padding - _logout->width();
    const int textX = rtl ? padding + _logout->width() : padding;
    painter.setFont(textFont(15, 600));
    painter.setPen(palette.primaryText);
    drawElidedLine(&painter, QRect(textX, padding, textWidth, 22), _displayName, layoutDirection());
    if (!_contact.isEmpty()) {
        painter.setFont(textFont(12, 400));
        painter.setPen(palette.secondaryText);
        drawElidedLine(&painter, QRect(textX, padding + 24, textWidth, 18), _contact, layoutDirection());
    }

    // The wallet box: a gradient badge with the page symbol, the label and the plan text in large type.
    const QRect wallet(padding - 4, walletTop, width() - 2 * (padding - 4), walletHeight);
    // The box is inset 10 px from each side, 70 px from the top and 66 px high, so it sits below
    // the two text lines.
    QPainterPath box;
    box.addRoundedRect(QRectF(wallet), 12, 12);
    painter.fillPath(box, palette.hover);
    // The badge is 12 px from the leading edge and centred vertically: (66 − 40) / 2 = 13. The +1
    // offsets QRect::right(), which is one less than left + width.
    const QRect badge(rtl ? wallet.right() - 12 - badgeSize + 1 : wallet.left() + 12,
        wallet.top() + (walletHeight - badgeSize) / 2, badgeSize, badgeSize);
    QLinearGradient gradient(badge.topLeft(), badge.bottomRight());
    gradient.setColorAt(0, QColor(0x63, 0x66, 0xF1));
    gradient.setColorAt(1, QColor(0x38, 0xBD, 0xF8));
    QPainterPath badgeShape;
    badgeShape.addRoundedRect(QRectF(badge), 10, 10);
    painter.fillPath(badgeShape, gradient);
    const int iconSize = 20;
    // The icon is centred with a 1 px nudge and rendered at the device pixel ratio so it stays
    // sharp on high-DPI screens.
    painter.drawImage(
        QRect(badge.center().x() - iconSize / 2 + 1, badge.center().y() - iconSize / 2 + 1, iconSize, iconSize),
        ZelkoIcons::render(ZelkoIconKind::plans, iconSize, Qt::white, devicePixelRatioF()));
    // In a 260-wide panel the box is 240 wide, leaving 240 − 40 − 36 = 164 for text beside the
    // badge.
    const int walletTextWidth = wallet.width() - badgeSize - 36;
    // In right-to-left the text starts 12 px inside the box's left edge, because the badge sits at
    // the right.
    const int walletTextX = rtl ? wallet.left() + 12 : badge.right() + 13;
    painter.setFont(textFont(12, 400));
    painter.setPen(palette.secondaryText);
    drawElidedLine(
        &painter, QRect(walletTextX, wallet.top() + 9, walletTextWidth, 18), _walletLabel, layoutDirection());
    painter.setFont(textFont(19, 700));
    painter.setPen(palette.primaryText);
    drawElidedLine(
        &painter, QRect(walletTextX, wallet.top() + 28, walletTextWidth, 30), _walletText, layoutDirection());
}

} // namespace zelko
