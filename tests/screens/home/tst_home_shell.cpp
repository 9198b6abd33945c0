/*
 * Qt Test cases for the home shell running against a local service. Each case signs in through
 * open(), builds a HomeShell over the resulting state, then drives it with clicks and keys the way
 * a user would, checking the drawer, the app bar, the chat area, the pages and the drafts. The
 * service, scope, state and shell live as members, and cleanup destroys them after every case in
 * reverse order of creation. Asynchronous state calls are awaited with ZELKO_AWAIT_VOID or the
 * fixture's settle. The light theme is applied once, before any case runs.
 */
#include "core/content/app_strings.h"
#include "core/theme/zelko_theme.h"
#include "providers/state_fixture.h"
#include "screens/home/chat_area.h"
#include "screens/home/drawer_overlay.h"
#include "screens/home/drop_hint.h"
#include "screens/home/empty_chat.h"
#include "screens/home/error_banner.h"
#include "screens/home/home_shell.h"
#include "screens/home/page_stack.h"
#include "screens/home/reply_announcer.h"
#include "screens/plans/plans_screen.h"
#include "screens/settings/settings_screen.h"
#include "screens/support/support_dialog.h"
#include "support/local_service_required.h"
#include "widgets/app_announcement_banner.h"
#include "widgets/chat/message_list_view.h"
#include "widgets/composer/composer_bar.h"
#include "widgets/composer/composer_text_field.h"
#include "widgets/composer/send_button.h"
#include "widgets/shortcuts_dialog.h"
#include "widgets/sidebar/account_panel.h"
#include "widgets/sidebar/account_row.h"
#include "widgets/sidebar/sidebar_button.h"
#include "widgets/sidebar/sidebar_list_model.h"
#include "widgets/sidebar/sidebar_list_view.h"
#include "widgets/sidebar/zelko_sidebar.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace zelko;
using namespace zelko::testing;

namespace {

// A press and release through the window, as the pointer would deliver it: whatever lies on top at
// `point` receives it.
void clickAt(QWidget &shell, QPoint point)
{
    // The click goes to the top-level window at the point mapped into window coordinates, so Qt's
    // hit-testing picks the receiver. Clicking the widget directly would skip whatever overlay,
    // such as the scrim, lies on top of it.
    QTest::mouseClick(shell.window()->windowHandle(), Qt::LeftButton, {}, shell.mapTo(shell.window(), point));
}

// A key as a keyboard layout delivers it: Persian letters come with their own key code and text.
void pressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers)
{
    // Codes below 0x80 and Qt's special keys above 0xFFFF, such as Key_F1, go through keyClick.
    // Any other code is sent with that same code as its one-character event text. For example,
    // 0x0632 arrives both as the key and as its text.
    if (key < 0x80 || key > 0xFFFF) {
        QTest::keyClick(widget, Qt::Key(key), modifiers);
        return;
    }
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(key), QString(QChar(key)), modifiers);
}

QPoint centreOf(const QWidget &shell, const QWidget *child)
{
    // Returns the child's centre in shell coordinates, the form that both clickAt and childAt
    // expect.
    return child->mapTo(&shell, child->rect().center());
}

} // namespace

// The home screen against the local service: its drawer, its app bar and the parts of the chat area.
class TestHomeShell : public QObject
{
    Q_OBJECT

private:
    // Declared in the order they are created; cleanup resets them in the reverse order.
    std::unique_ptr<LocalService> _service;
    std::unique_ptr<StateScope> _scope;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<HomeShell> _shell;

    // A signed-in state in `language` over a fresh service started with `serviceArgs`, and the shell
    // on screen.
    bool open(const QString &language, QStringList serviceArgs = {})
    {
        // signInLocally fills the service, scope and state. A forced remote-config refresh must
        // then succeed before the shell is built, so the shell starts from the current config.
        // open() returns false if any step fails or the window is never exposed.
        if (!signInLocally(_service, _scope, _state, language, serviceArgs)
            || !settle(_state->refreshRemoteConfig(true)).succeeded())
            return false;
        _shell = std::make_unique<HomeShell>(*_state);
        _shell->resize(900, 640);
        _shell->show();
        return QTest::qWaitForWindowExposed(_shell.get());
    }

    // Sends a prompt through the composer, as the user would.
    void typeAndSend(const QString &text)
    {
        // The text is set directly, and Return then sends it through the composer's own key
        // handling, just as Enter would.
        ComposerTextField *field = _shell->chatArea()->composer()->textField();
        field->setFocus();
        field->setPlainText(text);
        QTest::keyClick(field, Qt::Key_Return);
    }

private Q_SLOTS:
    void initTestCase() { ZelkoTheme::apply(*qApp, ThemeMode::light); }

    void cleanup()
    {
        // The shell goes first because it was built over the state; the state goes before its
        // scope, and the service goes last.
        _shell.reset();
        _state.reset();
        _scope.reset();
        _service.reset();
    }

    void drawerSlidesInFromTheReadingSide_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("Persian: right edge") << "fa" << Qt::RightToLeft;
        QTest::newRow("English: left edge") << "en" << Qt::LeftToRight;
    }

    void drawerSlidesInFromTheReadingSide()
    {
        QFETCH(QString, language);
        QFETCH(Qt::LayoutDirection, direction);
        ZELKO_REQUIRE_LOCAL_SERVICE(open(language));
        // The layout direction follows the language that was signed in.
        QCOMPARE(_shell->layoutDirection(), direction);
        QCOMPARE(_shell->title()->text(),
            language == u"en" ? QStringLiteral("Zelko Ai") : QString::fromUtf8("هوش مصنوعی زلکو"));
        QCOMPARE(_shell->menuButton()->toolTip(), AppStrings::commonMenu(language));
        QCOMPARE(_shell->newChatButton()->toolTip(), AppStrings::newConversationTitle(language));
        DrawerOverlay *drawer = _shell->drawer();
        QVERIFY(!drawer->isVisible());

        QTest::mouseClick(_shell->menuButton(), Qt::LeftButton);
        QVERIFY(drawer->isVisible());
        // On the way, the panel shows as much of its width as the eased value says.
        QElapsedTimer clock;
        clock.start();
        // Polls every 5 ms, for at most 5 seconds, while the panel opens. The visible width must
        // stay within 1 pixel of value times panelWidth; for example, at value 0.5 it is half the
        // panel. The visible part stays pinned to the reading edge, which is column width−1 in
        // right-to-left and column 0 in left-to-right.
        while (drawer->value() < 1 && clock.elapsed() < 5000) {
            const qreal value = drawer->value();
            const QRect part = drawer->visiblePanelRect();
            QVERIFY(std::abs(part.width() - value * DrawerOverlay::panelWidth) <= 1);
            if (part.width() > 0)
                QCOMPARE(direction == Qt::RightToLeft ? part.right() : part.left(),
                    direction == Qt::RightToLeft ? _shell->width() - 1 : 0);
            QTest::qWait(5);
        }
        QCOMPARE(drawer->value(), 1.0);
        const QRect panel = drawer->visiblePanelRect();
        QCOMPARE(panel.width(), DrawerOverlay::panelWidth);
        QCOMPARE(panel.height(), _shell->height());
        if (direction == Qt::RightToLeft)
            QCOMPARE(panel.right(), _shell->width() - 1);
        else
            QCOMPARE(panel.left(), 0);
        // The panel widget keeps its full size at the origin of its parent, so only
        // visiblePanelRect changes while it slides.
        QCOMPARE(drawer->panel()->geometry(), QRect(0, 0, DrawerOverlay::panelWidth, _shell->height()));

        // The scrim dims the screen beside the panel.
        const QPoint beside(direction == Qt::RightToLeft ? 100 : _shell->width() - 100, _shell->height() / 2);
        const QColor dimmed = _shell->grab().toImage().pixelColor(beside);
        // The pixel there must be more than 80 lightness units darker than the background colour.
        QVERIFY(dimmed.lightness() < ZelkoTheme::color(ThemeColor::background).lightness() - 80);
    }

    void scrimPressClosesAndClosedOverlayLetsEverythingThrough()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("fa")));
        DrawerOverlay *drawer = _shell->drawer();
        // In Persian the panel comes in at the right; the new-chat button sits at the left.
        const QPoint newChat = centreOf(*_shell, _shell->newChatButton());
        QSignalSpy newChatPresses(_shell->newChatButton(), &QToolButton::clicked);
        // Before the drawer opens, hit-testing at the button's centre finds the button itself.
        QCOMPARE(_shell->childAt(newChat), _shell->newChatButton());
        clickAt(*_shell, centreOf(*_shell, _shell->menuButton()));
        QTRY_COMPARE(drawer->value(), 1.0);

        // A press on the panel itself (its brand line) leaves it open.
        const QRect panel = drawer->visiblePanelRect();
        // The press lands 30 pixels below the panel's top, inside the panel.
        clickAt(*_shell, QPoint(panel.center().x(), panel.top() + 30));
        // Waits one full animation plus 50 ms, so a close started by the press would already have
        // finished.
        QTest::qWait(DrawerOverlay::durationMilliseconds + 50);
        QCOMPARE(drawer->value(), 1.0);

        // The new-chat button lies under the scrim: the press closes the panel and goes no further.
        QVERIFY(!panel.contains(newChat));
        clickAt(*_shell, newChat);
        QTRY_VERIFY(!drawer->isVisible());
        QCOMPARE(drawer->value(), 0.0);
        // The scrim took the press, so the button was never clicked.
        QCOMPARE(newChatPresses.count(), 0);

        // Closed, the screen below takes the press.
        QCOMPARE(_shell->childAt(newChat), _shell->newChatButton());
        clickAt(*_shell, newChat);
        QCOMPARE(newChatPresses.count(), 1);

        // Escape closes an open panel.
        clickAt(*_shell, centreOf(*_shell, _shell->menuButton()));
        QTRY_COMPARE(drawer->value(), 1.0);
        // Opening the drawer moves the keyboard focus into the shell.
        QVERIFY(QApplication::focusWidget() && _shell->isAncestorOf(QApplication::focusWidget()));
        // Tab and Shift+Tab stay inside the open panel, never reaching what the scrim covers.
        for (const Qt::KeyboardModifiers modifiers :
            { Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier) }) {
            for (int i = 0; i < 6; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
                QVERIFY(_shell->sidebar()->isAncestorOf(QApplication::focusWidget()));
            }
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!drawer->isVisible());
    }

    void drawerListsConversationsAndOpensOne()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en")));
        // The first conversation gets a prompt, then a new chat begins. The first conversation is
        // left as the only row in the list, and it is not active, so a click on it must switch
        // conversations.
        ZELKO_AWAIT_VOID(_state->sendPrompt(QStringLiteral("first question")));
        const QString first = _state->activeConversationId().value_or(QString());
        QVERIFY(!first.isEmpty());
        ZELKO_AWAIT_VOID(_state->startNewChat());
        ZelkoSidebar *sidebar = _shell->sidebar();
        SidebarListView *list = sidebar->conversationList();
        QTRY_COMPARE(list->sidebarModel()->rowCount(), 1);
        QTRY_VERIFY(!list->sidebarModel()->rowAt(0).active);

        QTest::mouseClick(_shell->menuButton(), Qt::LeftButton);
        QTRY_COMPARE(_shell->drawer()->value(), 1.0);
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualRect(list->sidebarModel()->index(0)).center());
        QTRY_VERIFY(!_shell->drawer()->isVisible());
        QTRY_COMPARE(_state->activeConversationId().value_or(QString()), first);
        QTRY_COMPARE(_shell->chatArea()->mainView(), ChatArea::MainView::messages);
        QTRY_VERIFY(list->sidebarModel()->rowAt(0).active);

        QTest::mouseClick(_shell->menuButton(), Qt::LeftButton);
        QTRY_COMPARE(_shell->drawer()->value(), 1.0);
        // The account row opens the account panel, and its logout button ends the session.
        QTest::mouseClick(sidebar->accountRow(), Qt::LeftButton);
        QTRY_VERIFY(sidebar->accountPanel()->isVisible());
        QTest::mouseClick(sidebar->accountPanel()->logoutButton(), Qt::LeftButton);
        QTRY_VERIFY(!_state->isAuthenticated());
    }

    // Ctrl+K opens the drawer with the keyboard in the search; Escape closes the search, then the drawer.
    void keyboardFindsAConversation()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("fa")));
        ZELKO_AWAIT_VOID(_state->sendPrompt(QStringLiteral("first question")));
        ZELKO_AWAIT_VOID(_state->startNewChat());
        ZELKO_AWAIT_VOID(_state->sendPrompt(QStringLiteral("second question")));
        const QString second = _state->activeConversationId().value_or(QString());
        ZELKO_AWAIT_VOID(_state->startNewChat());
        ZelkoSidebar *sidebar = _shell->sidebar();
        // Two conversations must be listed before the keyboard steps below start.
        QTRY_COMPARE(sidebar->conversationList()->sidebarModel()->rowCount(), 2);

        _shell->chatArea()->composer()->textField()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
        QTRY_COMPARE(_shell->drawer()->value(), 1.0);
        QVERIFY(sidebar->isSearchOpen());
        QCOMPARE(QApplication::focusWidget(), sidebar->searchField());

        // Down goes from the field into the rows, Enter opens the one reached.
        QTest::keyClick(sidebar->searchField(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), sidebar->conversationList());
        QTest::keyClick(sidebar->conversationList(), Qt::Key_Down);
        QTest::keyClick(sidebar->conversationList(), Qt::Key_Up);
        QTest::keyClick(sidebar->conversationList(), Qt::Key_Down);
        // After Down, Up, Down the current row must be 1, which shows that Up moves back as well.
        // The id is read before Return so it can be compared with the conversation that gets
        // opened.
        const int row = sidebar->conversationList()->currentIndex().row();
        const SidebarListModel *model = sidebar->conversationList()->sidebarModel();
        const QString chosen = model->conversationOf(model->rowAt(row)).id;
        QCOMPARE(row, 1);
        QTest::keyClick(sidebar->conversationList(), Qt::Key_Return);
        QTRY_VERIFY(!_shell->drawer()->isVisible());
        QTRY_COMPARE(_state->activeConversationId().value_or(QString()), chosen);
        // `second` is only checked for being non-empty; which row it sits in is never asserted.
        QVERIFY(!second.isEmpty());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
        QTRY_COMPARE(_shell->drawer()->value(), 1.0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // The first Escape closes only the search, and the drawer stays opening. The second Escape
        // closes the drawer itself.
        QVERIFY(!sidebar->isSearchOpen());
        QVERIFY(_shell->drawer()->isOpening());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!_shell->drawer()->isVisible());
    }

    // Loading shows the indicator, no messages the greeting, messages the list; the composer and what
    // was typed stay through all of it.
    void mainRegionFollowsTheConversation()
    {
        // With a 250 ms latency, the loading view stays up long enough to be seen.
        ZELKO_REQUIRE_LOCAL_SERVICE(
            open(QStringLiteral("fa"), { QStringLiteral("--latency-ms"), QStringLiteral("250") }));
        ChatArea *area = _shell->chatArea();
        ComposerBar *composer = area->composer();
        QCOMPARE(area->mainView(), ChatArea::MainView::empty);
        QVERIFY(area->emptyChat()->isVisible());
        QCOMPARE(area->emptyChat()->title(), AppStrings::emptyChatTitle(QStringLiteral("fa")));
        QCOMPARE(area->emptyChat()->subtitle(), AppStrings::emptyChatSubtitle(QStringLiteral("fa")));

        typeAndSend(QStringLiteral("hello"));
        QTRY_VERIFY(_state->isSending());
        QTRY_COMPARE(area->mainView(), ChatArea::MainView::messages);
        QVERIFY(area->messageList()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!_state->isSending(), 20000);
        const QString conversation = _state->activeConversationId().value_or(QString());
        QVERIFY(!conversation.isEmpty());

        ZELKO_AWAIT_VOID(_state->startNewChat());
        QTRY_COMPARE(area->mainView(), ChatArea::MainView::empty);
        composer->textField()->setPlainText(QStringLiteral("half typed"));
        // A QPointer turns null if the composer is destroyed, so comparing it with the current
        // composer shows that the same widget survives opening a conversation.
        const QPointer<ComposerBar> kept = composer;

        // The result is kept but not awaited, so the loading view can be caught before the load
        // ends.
        auto load = _state->openConversation(conversation);
        QTRY_COMPARE(area->mainView(), ChatArea::MainView::loading);
        QTRY_COMPARE(area->mainView(), ChatArea::MainView::messages);
        QCOMPARE(area->composer(), kept.data());
        // What was typed belongs to the new chat: the opened conversation has a draft of its own.
        QCOMPARE(composer->textField()->toPlainText(), QString());
        composer->textField()->setPlainText(QStringLiteral("about this one"));

        ZELKO_AWAIT_VOID(_state->startNewChat());
        // Drafts belong to conversations: the new chat gets "half typed" back, and reopening the
        // conversation brings back "about this one".
        QTRY_COMPARE(composer->textField()->toPlainText(), QStringLiteral("half typed"));
        auto reopen = _state->openConversation(conversation);
        QTRY_COMPARE(composer->textField()->toPlainText(), QStringLiteral("about this one"));
    }

    void newChatIsOffWhileAReplyStreams()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(
            open(QStringLiteral("en"), { QStringLiteral("--stall-after"), QStringLiteral("1") }));
        QVERIFY(_shell->newChatButton()->isEnabled());
        typeAndSend(QStringLiteral("tell me a story"));
        // Once sending starts, the new-chat button turns off. The composer then shows busy, with
        // its field disabled and already cleared.
        QTRY_VERIFY(!_shell->newChatButton()->isEnabled());
        QVERIFY(_state->isSending());
        ComposerBar *composer = _shell->chatArea()->composer();
        QVERIFY(composer->sendButton()->isBusy());
        QVERIFY(!composer->textField()->isEnabled());
        QVERIFY(composer->textField()->toPlainText().isEmpty());
    }

    // With the prompt field off during a reply, Escape anywhere on the chat stops it: the text that came
    // stays with its mark and the reply is announced to screen readers.
    void escapeStopsAReply()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(
            open(QStringLiteral("en"), { QStringLiteral("--stall-after"), QStringLiteral("3") }));
        typeAndSend(QStringLiteral("tell me a story"));
        QTRY_VERIFY(_state->isSending());
        // Waits until some reply text has arrived, so that stopping the reply leaves partial
        // content.
        QTRY_VERIFY(!_state->messages()->last().content.isEmpty());
        // Opening the conversation again while it streams ends nothing: no announcement.
        const QString conversation = _state->activeConversationId().value_or(QString());
        ZELKO_AWAIT_VOID(_state->openConversation(conversation));
        QTRY_VERIFY(_state->isSending());
        // Reopening the same conversation must not produce an announcement.
        QVERIFY(_shell->chatArea()->replyAnnouncer()->lastAnnouncement().isEmpty());
        _shell->chatArea()->composer()->setFocus();
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && _shell->isAncestorOf(focus));
        // Escape reaches the chat through the composer, because the prompt field itself is
        // disabled.
        QTest::keyClick(focus, Qt::Key_Escape);
        QTRY_VERIFY(!_state->isSending());
        const ChatMessage reply = _state->messages()->last();
        QCOMPARE(reply.end, ReplyEnd::stopped);
        QVERIFY(!reply.content.isEmpty());
        QVERIFY(!_state->errorMessage());
        // "Stopped: " is nine characters long, which is why only left(9) is compared.
        QCOMPARE(_shell->chatArea()->replyAnnouncer()->lastAnnouncement().left(9), QStringLiteral("Stopped: "));
        // The keyboard is back in the prompt, ready for the next one.
        QTRY_VERIFY(_shell->chatArea()->composer()->textField()->hasFocus());
    }

    // The screen gives the prompt the keyboard when it appears and after a new chat; the shortcuts act
    // with the Latin and the Persian layout alike.
    void shortcutsWorkInBothLayouts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("newChatKey");
        QTest::addColumn<int>("copyKey");
        QTest::addColumn<int>("listKey");
        QTest::addColumn<int>("listModifiers");
        // Each row gives the key codes for new chat, copy and the shortcut list, plus the list's
        // modifiers. The Persian rows send their own key codes through pressKey.
        QTest::newRow("en, Latin layout")
            << "en" << int(Qt::Key_N) << int(Qt::Key_C) << int(Qt::Key_Slash) << int(Qt::ControlModifier);
        QTest::newRow("fa, Persian layout")
            << "fa" << 0x062F << 0x0632 << 0x061F << int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("fa, F1") << "fa" << int(Qt::Key_N) << 0x0698 << int(Qt::Key_F1) << int(Qt::NoModifier);
    }

    void shortcutsWorkInBothLayouts()
    {
        QFETCH(QString, language);
        QFETCH(int, newChatKey);
        QFETCH(int, copyKey);
        QFETCH(int, listKey);
        QFETCH(int, listModifiers);
        ZELKO_REQUIRE_LOCAL_SERVICE(open(language));
        // The window is activated so the field can take focus when the screen appears.
        _shell->activateWindow();
        ComposerTextField *field = _shell->chatArea()->composer()->textField();
        QTRY_VERIFY(field->hasFocus());

        ZELKO_AWAIT_VOID(_state->sendPrompt(QStringLiteral("hello")));
        QVERIFY(_state->activeConversationId());
        // The clipboard is cleared first, so the comparison shows that the copy shortcut is what
        // wrote the reply.
        QGuiApplication::clipboard()->clear();
        pressKey(QApplication::focusWidget(), copyKey, Qt::ControlModifier | Qt::ShiftModifier);
        const QString reply = _state->messages()->last().content;
        QVERIFY(!reply.isEmpty());
        // The copy holds the last reply, trimmed.
        QCOMPARE(QGuiApplication::clipboard()->text(), reply.trimmed());

        // Focus is moved off the field first, so the later check shows that new chat gives the
        // keyboard back to it.
        _shell->menuButton()->setFocus();
        pressKey(QApplication::focusWidget(), newChatKey, Qt::ControlModifier);
        QTRY_VERIFY(!_state->activeConversationId());
        QTRY_VERIFY(field->hasFocus());

        pressKey(field, listKey, Qt::KeyboardModifiers(listModifiers));
        ShortcutsDialog *list = nullptr;
        QTRY_VERIFY((list = _shell->window()->findChild<ShortcutsDialog *>()) != nullptr);
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->titleLabel()->text(), AppStrings::shortcutsTitle(language));
        const QList<QLabel *> actions = list->findChildren<QLabel *>(QStringLiteral("shortcutAction"));
        // At least nine actions must be listed, and the send action comes first.
        QVERIFY(actions.size() >= 9);
        QCOMPARE(actions.first()->text(), AppStrings::shortcutSend(language));
        // Keys are written as they are labelled, in Latin letters, in both languages.
        QStringList keys;
        for (const QLabel *label : list->findChildren<QLabel *>(QStringLiteral("shortcutKeys")))
            keys.append(label->text().remove(QChar(0x2066)).remove(QChar(0x2069)));
        QVERIFY2(keys.contains(QStringLiteral("Ctrl+N")), qPrintable(keys.join(u'|')));
        QVERIFY2(keys.contains(QStringLiteral("Enter")), qPrintable(keys.join(u'|')));
        QTest::mouseClick(list->closeButton(), Qt::LeftButton);
        // Closing the list destroys the dialog, not just hides it.
        QTRY_VERIFY(_shell->window()->findChild<ShortcutsDialog *>() == nullptr);
    }

    // Page keys move the conversation even while the prompt has the keyboard.
    void pageKeysScrollTheConversation()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en")));
        // Six exchanges give the list enough height to scroll.
        for (int i = 0; i < 6; ++i)
            ZELKO_AWAIT_VOID(_state->sendPrompt(QStringLiteral("question %1").arg(i)));
        MessageListView *list = _shell->chatArea()->messageList();
        QScrollBar *bar = list->scrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());
        ComposerTextField *field = _shell->chatArea()->composer()->textField();
        field->setFocus();
        // The field gets three lines, so Ctrl+Home, Ctrl+End and the page keys could move within
        // the text. The last check shows the text is unchanged, so the list took the keys.
        field->setPlainText(QStringLiteral("one\ntwo\nthree"));

        QTest::keyClick(field, Qt::Key_Home, Qt::ControlModifier);
        QTRY_COMPARE(bar->value(), 0);
        // A page, give or take the heights measured on the way.
        QTest::keyClick(field, Qt::Key_PageDown);
        // PageDown from the top must move the list by more than half a page.
        QTRY_VERIFY(bar->value() > bar->pageStep() / 2);
        QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
        QTRY_COMPARE(bar->value(), bar->maximum());
        QTest::keyClick(field, Qt::Key_PageUp);
        QTRY_VERIFY(bar->value() < bar->maximum() - bar->pageStep() / 2);
        QCOMPARE(field->toPlainText(), QStringLiteral("one\ntwo\nthree"));
    }

    // Files dropped anywhere on the chat attach to the prompt; a drag without files is refused.
    void droppedFilesAttach()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("fa")));
        // The temporary folder and its file are removed when the case ends.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("report.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("quarterly numbers");
        file.close();
        ChatArea *area = _shell->chatArea();
        const QPoint centre = area->rect().center();

        QMimeData words;
        words.setText(QStringLiteral("just text"));
        QDragEnterEvent refused(centre, Qt::CopyAction, &words, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &refused);
        // A drag carrying only text must be refused.
        QVERIFY(!refused.isAccepted());

        QMimeData files;
        files.setUrls({ QUrl::fromLocalFile(path) });
        QDragEnterEvent enter(centre, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &enter);
        QVERIFY(enter.isAccepted());
        // While files are being dragged over the area, the drop hint shows the translated text.
        QVERIFY(area->dropHint()->isVisible());
        QCOMPARE(area->dropHint()->text(), AppStrings::chatDropFiles(QStringLiteral("fa")));
        QDropEvent drop(QPointF(centre), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &drop);
        // The drop hides the hint and adds exactly one attachment, named after the file.
        QVERIFY(!area->dropHint()->isVisible());
        QTRY_COMPARE(area->composer()->attachments().size(), 1);
        QCOMPARE(area->composer()->attachments().first().name, QStringLiteral("report.txt"));
    }

    // What was typed in a new chat is there again after a restart; once sent it is gone for good.
    void draftSurvivesARestart()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en")));
        _shell->chatArea()->composer()->textField()->setPlainText(QStringLiteral("a thought for later"));
        // The shell and state are destroyed without sending, while the service keeps running; a
        // new state is then bootstrapped over it.
        _shell.reset();
        _state.reset();

        _state = std::make_unique<AppState>(fastOptions());
        QVERIFY(settle(_state->bootstrap()).succeeded());
        _shell = std::make_unique<HomeShell>(*_state);
        _shell->show();
        ComposerTextField *field = _shell->chatArea()->composer()->textField();
        QCOMPARE(field->toPlainText(), QStringLiteral("a thought for later"));

        // Return sends the restored draft. After another restart, the field must come up empty.
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!_state->messages()->isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!_state->isSending(), 20000);
        _shell.reset();
        _state.reset();
        _state = std::make_unique<AppState>(fastOptions());
        _shell = std::make_unique<HomeShell>(*_state);
        QVERIFY(_shell->chatArea()->composer()->textField()->toPlainText().isEmpty());
    }

    // A deleted conversation takes its draft with it.
    void deletedConversationTakesItsDraft()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en")));
        ZELKO_AWAIT_VOID(_state->sendPrompt(QStringLiteral("hello")));
        const QString conversation = _state->activeConversationId().value_or(QString());
        ComposerTextField *field = _shell->chatArea()->composer()->textField();
        QTRY_VERIFY(field->isEnabled());
        field->setPlainText(QStringLiteral("unsent follow-up"));
        // The draft is stored under the conversation's id as soon as the text is set.
        QCOMPARE(_state->draftStore().draft(conversation).text, QStringLiteral("unsent follow-up"));
        ZELKO_AWAIT_VOID(_state->deleteConversation(conversation));
        QVERIFY(_state->draftStore().draft(conversation).text.isEmpty());
        QTRY_VERIFY(field->toPlainText().isEmpty());
    }

    void errorBannerShowsAndClosesAlone()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en")));
        // The new config turns the chat feature off and enables an announcement. The two raw
        // literals are joined into a single JSON string.
        _service->setRemoteConfig(R"({"revision":"r2","features":{"chat":false},)"
                                  R"("announcement":{"enabled":true,"title":"News","message":"Read this"}})");
        ZELKO_AWAIT_VOID(_state->refreshRemoteConfig(true));
        ChatArea *area = _shell->chatArea();
        QTRY_VERIFY(area->announcementBanner() && area->announcementBanner()->isVisible());
        QVERIFY(!area->errorBanner()->isVisible());
        // With chat off, the composer field is disabled.
        QVERIFY(!area->composer()->textField()->isEnabled());

        // The composer is off, so the prompt reaches the state another way; the state refuses it.
        ZELKO_AWAIT_VOID(_state->sendPrompt(QStringLiteral("hello")));
        QVERIFY(_state->errorMessage().has_value());
        QTRY_VERIFY(area->errorBanner()->isVisible());
        QCOMPARE(area->errorBanner()->message(), *_state->errorMessage());
        QCOMPARE(area->errorBanner()->closeButton()->text(), QStringLiteral("Close"));
        // The error banner sits below the announcement banner.
        QVERIFY(area->errorBanner()->y() > area->announcementBanner()->y());
        const QWidget *announcement = area->announcementBanner();
        const ChatArea::MainView view = area->mainView();

        QTest::mouseClick(area->errorBanner()->closeButton(), Qt::LeftButton);
        // The close button clears the state's error, not just the banner.
        QVERIFY(!_state->errorMessage().has_value());
        QTRY_VERIFY(!area->errorBanner()->isVisible());
        // The announcement banner is the same widget as before, still shown, and the main view is
        // unchanged.
        QCOMPARE(area->announcementBanner(), announcement);
        QVERIFY(announcement->isVisible());
        QCOMPARE(area->mainView(), view);
        QVERIFY(area->composer()->isVisible());
    }
    // Pages lie over the chat, which keeps streaming underneath; Escape or their close button takes
    // them away, and the keyboard goes back to where it was.
    void pagesOpenOverTheLiveChat()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(
            open(QStringLiteral("en"), { QStringLiteral("--latency-ms"), QStringLiteral("150") }));
        ComposerTextField *field = _shell->chatArea()->composer()->textField();
        typeAndSend(QStringLiteral("tell me a story"));
        QTRY_VERIFY(_state->isSending());
        QVERIFY(field->hasFocus());

        // With a 150 ms latency, the reply is still streaming while the pages open.
        _shell->openSettings();
        auto *settings = _shell->pages()->find<SettingsScreen>();
        QVERIFY(settings);
        QVERIFY(settings->isVisible());
        // The page covers the shell exactly, placed at its origin and at its size.
        QCOMPARE(settings->mapTo(_shell.get(), QPoint()), QPoint());
        QCOMPARE(settings->size(), _shell->size());
        QVERIFY(!field->hasFocus());
        // Asked again, the open page is kept rather than a second one pushed.
        _shell->openSettings();
        // Only one settings page exists after the second request.
        QCOMPARE(_shell->findChildren<SettingsScreen *>().size(), 1);
        // The reply finishes underneath.
        QTRY_VERIFY_WITH_TIMEOUT(!_state->isSending(), 20000);
        QVERIFY(!_state->messages()->last().content.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!settings->isLoading(), 10000);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // The page stack is empty right after Escape, and the keyboard then returns to the prompt
        // field.
        QVERIFY(_shell->pages()->isEmpty());
        QTRY_VERIFY(field->hasFocus());

        // The window is widened before the plans page opens.
        _shell->resize(1200, 700);
        _shell->openPlans();
        auto *plans = _shell->pages()->find<PlansScreen>();
        QVERIFY(plans);
        QTRY_VERIFY_WITH_TIMEOUT(!plans->isLoading(), 10000);
        QTest::mouseClick(plans->closeButton(), Qt::LeftButton);
        QVERIFY(_shell->pages()->isEmpty());
        QTRY_VERIFY(field->hasFocus());

        // Support is modal: Tab stays inside it, and Escape closes it.
        _shell->openSupport();
        auto *support = _shell->pages()->find<SupportDialog>();
        QVERIFY(support);
        QTRY_VERIFY_WITH_TIMEOUT(!support->isLoading(), 10000);
        // Six Tab presses must all stay within the support dialog.
        for (int step = 0; step < 6; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(support->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == support);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(_shell->pages()->isEmpty());
        QTRY_VERIFY(field->hasFocus());
        // With no page open, Escape belongs to the drawer again.
        QTest::mouseClick(_shell->menuButton(), Qt::LeftButton);
        // isOpening turns true on the click, and Escape makes it false at once.
        QTRY_VERIFY(_shell->drawer()->isOpening());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!_shell->drawer()->isOpening());
    }
};

QTEST_MAIN(TestHomeShell)
#include "tst_home_shell.moc"
