#include "screens/home/home_shell.h"

#include "core/branding/app_branding.h"
#include "core/content/app_strings.h"
#include "core/icons/zelko_icons.h"
#include "core/theme/theme_style_sheet.h"
#include "providers/app_state.h"
#include "screens/home/chat_area.h"
#include "screens/home/coalesced_refresh.h"
#include "screens/home/drawer_overlay.h"
#include "screens/home/state_actions.h"
#include "widgets/composer/composer_bar.h"
#include "widgets/sidebar/zelko_sidebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelko {

namespace {

constexpr int appBarHeight = 56;
constexpr int newChatIconSize = 22;

QToolButton *appBarButton(const char *name, ZelkoIconKind icon, int iconSize)
{
    auto *button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setProperty(ButtonVariant::property, ButtonVariant::icon);
    button->setIcon(ZelkoIcons::icon(icon, ThemeColor::text));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

HomeShell::HomeShell(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _title(new QLabel)
    , _menuButton(appBarButton("homeMenu", ZelkoIconKind::menu, 24))
    , _newChatButton(appBarButton("homeNewChat", ZelkoIconKind::newChat, newChatIconSize))
    , _chatArea(new ChatArea(state))
    , _sidebar(new ZelkoSidebar(state, [this] { _closeDrawer(); }))
    , _drawer(nullptr)
{
    auto *appBar = new QWidget;
    appBar->setObjectName(QStringLiteral("homeAppBar"));
    appBar->setProperty(StyleRole::property, StyleRole::appBar);
    appBar->setAttribute(Qt::WA_StyledBackground);
    appBar->setFixedHeight(appBarHeight);
    _title->setObjectName(QStringLiteral("homeTitle"));
    _title->setFont(ZelkoTheme::font(TextStyle::titleMedium));
    auto *barLayout = new QHBoxLayout(appBar);
    barLayout->setContentsMargins(8, 0, 8, 0);
    barLayout->setSpacing(8);
    barLayout->addWidget(_menuButton);
    barLayout->addWidget(_title, 1);
    barLayout->addWidget(_newChatButton);

    _chatArea->setObjectName(QStringLiteral("homeChatArea"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(appBar);
    layout->addWidget(_chatArea, 1);

    _sidebar->setObjectName(QStringLiteral("homeSidebar"));
    _drawer = new DrawerOverlay(_sidebar, this);
    _drawer->setObjectName(QStringLiteral("homeDrawer"));

    connect(_menuButton, &QToolButton::clicked, this, &HomeShell::_openDrawer);
    connect(_newChatButton, &QToolButton::clicked, this, [this] { StateActions::startNewChat(_state); });
    // Escape takes back one step at a time: the search field, then the drawer. An open menu or dialog
    // takes its own Escape first.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (_drawer->isOpening() && !_sidebar->handleEscape())
            _closeDrawer();
    });
    // Ctrl+K finds a conversation: the drawer opens with the keyboard in its search field.
    auto *find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        _drawer->open();
        _sidebar->focusSearch();
    });

    // Arriving on the screen, the keyboard goes to the prompt.
    setFocusProxy(_chatArea->composer());

    auto *coalesced = new CoalescedRefresh([this] { _refresh(); }, this);
    connect(&_state, &AppState::changed, coalesced, &CoalescedRefresh::request);
    _refresh();
}

void HomeShell::_refresh()
{
    const QString language = _state.languageCode();
    if (language != _language) {
        _language = language;
        setLayoutDirection(AppStrings::isEn(language) ? Qt::LeftToRight : Qt::RightToLeft);
        _title->setText(AppBranding::displayName(language));
        _menuButton->setToolTip(AppStrings::commonMenu(language));
        _menuButton->setAccessibleName(_menuButton->toolTip());
        _newChatButton->setToolTip(AppStrings::newConversationTitle(language));
        _newChatButton->setAccessibleName(_newChatButton->toolTip());
    }
    _newChatButton->setEnabled(!_state.isSending());
}

void HomeShell::_openDrawer()
{
    _drawer->open();
    // The keyboard moves into the panel, so Escape, Tab and the arrows act there.
    _sidebar->setFocus(Qt::OtherFocusReason);
}

bool HomeShell::focusNextPrevChild(bool next)
{
    if (!_drawer->isOpening())
        return QWidget::focusNextPrevChild(next);
    // While the panel is open, Tab cycles through the panel alone: what lies under the scrim is out of
    // reach of the keyboard as it is of the mouse.
    QWidget *start = focusWidget() ? focusWidget() : _sidebar;
    QWidget *candidate = start;
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        const bool takesTab = (candidate->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        if (_sidebar->isAncestorOf(candidate) && takesTab && candidate->isVisible() && candidate->isEnabled()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate != start);
    return true;
}

void HomeShell::_closeDrawer()
{
    const bool hadFocus = _drawer->isAncestorOf(focusWidget());
    _drawer->close();
    if (hadFocus)
        _menuButton->setFocus(Qt::OtherFocusReason);
}

} // namespace zelko
