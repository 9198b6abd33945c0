#include "screens/home/home_shell.h"

#include "core/branding/app_branding.h"
#include "core/content/app_strings.h"
#include "core/icons/zelko_icons.h"
#include "core/theme/theme_style_sheet.h"
#include "providers/app_state.h"
#include "screens/home/chat_area.h"
#include "screens/home/coalesced_refresh.h"
#include "screens/home/drawer_overlay.h"
#include "screens/home/page_stack.h"
#include "screens/home/shortcut_keys.h"
#include "screens/home/state_actions.h"
#include "screens/plans/plans_screen.h"
#include "screens/settings/settings_screen.h"
#include "screens/support/support_dialog.h"
#include "widgets/chat/message_list_view.h"
#include "widgets/composer/composer_bar.h"
#include "widgets/shortcuts_dialog.h"
#include "widgets/sidebar/zelko_sidebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelko {

namespace {

constexpr int appBarHeight = 56;
constexpr int newChatIconSize = 22;
// After the first frame, before the user is likely to have chosen a conversation.
constexpr int warmUpDelayMs = 100;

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
    , _pages(nullptr)
    , _escape(nullptr)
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
    connect(_newChatButton, &QToolButton::clicked, this, &HomeShell::_startNewChat);
    // The sidebar's links to the account screens open them as pages over the shell.
    connect(_sidebar, &ZelkoSidebar::settingsRequested, this, &HomeShell::openSettings);
    connect(_sidebar, &ZelkoSidebar::walletTopUpRequested, this, &HomeShell::openPlans);
    connect(_sidebar, &ZelkoSidebar::supportRequested, this, &HomeShell::openSupport);
    _sidebar->setAccountScreensAvailable(true);
    _installShortcuts();

    // Pages lie over everything, the drawer included. While one is open, Escape belongs to it: the page
    // decides whether it can leave (a payment being started holds the plans page).
    _pages = new PageStack(this);
    _pages->setObjectName(QStringLiteral("homePages"));
    connect(_pages, &PageStack::pagesChanged, this, [this] { _escape->setEnabled(_pages->isEmpty()); });

    // Arriving on the screen, the keyboard goes to the prompt.
    setFocusProxy(_chatArea->composer());

    auto *coalesced = new CoalescedRefresh([this] { _refresh(); }, this);
    connect(&_state, &AppState::changed, coalesced, &CoalescedRefresh::request);
    _refresh();
}

void HomeShell::_installShortcuts()
{
    // Escape takes back one step at a time: the search field, then the drawer; with neither open it
    // stops a reply on its way. An open menu or dialog takes its own Escape first; an open page takes
    // it before all of them.
    _escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    _escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(_escape, &QShortcut::activated, this, [this] {
        if (_drawer->isOpening()) {
            if (!_sidebar->handleEscape())
                _closeDrawer();
            return;
        }
        _state.stopReply();
    });
    const auto add = [this](const QList<QKeySequence> &keys, auto action) {
        auto *shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, action] {
            // A page over the chat owns the keyboard.
            if (_pages->isEmpty())
                action();
        });
    };
    // Ctrl+K finds a conversation: the drawer opens with the keyboard in its search field.
    add(ShortcutKeys::findConversation(), [this] {
        _drawer->open();
        _sidebar->focusSearch();
    });
    add(ShortcutKeys::newChat(), [this] { _startNewChat(); });
    add(ShortcutKeys::copyLastReply(), [this] { _chatArea->copyLastReply(); });
    add(ShortcutKeys::showShortcuts(), [this] { showShortcuts(); });
}

void HomeShell::showShortcuts()
{
    ShortcutsDialog::show(this, _state.languageCode());
}

void HomeShell::_startNewChat()
{
    if (_state.isSending())
        return;
    StateActions::startNewChat(_state);
    if (_drawer->isOpening())
        _closeDrawer();
    _focusComposer();
}

void HomeShell::_focusComposer()
{
    if (_pages->isEmpty() && !_drawer->isOpening())
        _chatArea->composer()->setFocus(Qt::OtherFocusReason);
}

void HomeShell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _focusComposer();
    if (!std::exchange(_warmedUp, true))
        QTimer::singleShot(warmUpDelayMs, _chatArea->messageList(), &MessageListView::warmUp);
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
    // While a page or the panel is open, Tab cycles through it alone: what lies under it is out of
    // reach of the keyboard as it is of the mouse.
    if (QWidget *page = _pages->top())
        return _focusWithin(page, next);
    if (_drawer->isOpening())
        return _focusWithin(_sidebar, next);
    return QWidget::focusNextPrevChild(next);
}

bool HomeShell::_focusWithin(QWidget *container, bool next)
{
    QWidget *start = focusWidget() ? focusWidget() : container;
    QWidget *candidate = start;
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        const bool takesTab = (candidate->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        if (container->isAncestorOf(candidate) && takesTab && candidate->isVisible() && candidate->isEnabled()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate != start);
    return true;
}

void HomeShell::openSettings()
{
    if (auto *open = _pages->find<SettingsScreen>())
        return open->setFocus(Qt::OtherFocusReason);
    auto *page = new SettingsScreen(_state);
    page->setObjectName(QStringLiteral("homeSettings"));
    connect(page, &SettingsScreen::closeRequested, _pages, [this, page] { _pages->close(page); });
    _pushPage(page);
}

void HomeShell::openPlans()
{
    if (auto *open = _pages->find<PlansScreen>())
        return open->setFocus(Qt::OtherFocusReason);
    auto *page = new PlansScreen(_state);
    page->setObjectName(QStringLiteral("homePlans"));
    connect(page, &PlansScreen::closeRequested, _pages, [this, page] { _pages->close(page); });
    _pushPage(page);
}

void HomeShell::openSupport()
{
    if (auto *open = _pages->find<SupportDialog>())
        return open->setFocus(Qt::OtherFocusReason);
    auto *dialog = new SupportDialog(_state);
    dialog->setObjectName(QStringLiteral("homeSupport"));
    connect(dialog, &SupportDialog::closeRequested, _pages, [this, dialog] { _pages->close(dialog); });
    _pushPage(dialog);
}

void HomeShell::_pushPage(QWidget *page)
{
    // The sidebar that opened the page slides away; the keyboard returns to where it leaves it.
    if (_drawer->isOpening())
        _closeDrawer();
    _pages->push(page);
}

void HomeShell::_closeDrawer()
{
    const bool hadFocus = _drawer->isAncestorOf(focusWidget());
    _drawer->close();
    if (!hadFocus)
        return;
    // Whatever was chosen in the panel (a conversation, a new chat), the next thing is usually to type.
    ComposerBar *composer = _chatArea->composer();
    if (composer->focusProxy() && composer->focusProxy()->isEnabled())
        composer->setFocus(Qt::OtherFocusReason);
    else
        _menuButton->setFocus(Qt::OtherFocusReason);
}

} // namespace zelko
