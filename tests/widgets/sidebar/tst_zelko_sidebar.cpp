/*
 * Widget tests of ZelkoSidebar, driven through real mouse and key events in a window of its own,
 * over an AppState signed in to a local service. open() signs in through signInLocally, places the
 * sidebar at a fixed 292-pixel width and waits until the window is exposed. Each test opens
 * through ZELKO_REQUIRE_LOCAL_SERVICE. Helpers create conversations and folders through the state,
 * wait with follow() until the sidebar's snapshot matches the state, read the list model back as a
 * compact row string and answer modal dialogs. cleanup() releases window, state, scope and service
 * in that order after every test.
 */
#include "config/api_config.h"
#include "core/content/app_strings.h"
#include "core/theme/zelko_theme.h"
#include "providers/state_fixture.h"
#include "support/local_service_required.h"
#include "widgets/choice_dialog.h"
#include "widgets/confirm_dialog.h"
#include "widgets/guide_dialog.h"
#include "widgets/sidebar/account_panel.h"
#include "widgets/sidebar/account_row.h"
#include "widgets/sidebar/sidebar_button.h"
#include "widgets/sidebar/sidebar_list_model.h"
#include "widgets/sidebar/sidebar_list_view.h"
#include "widgets/sidebar/zelko_sidebar.h"
#include "widgets/snack_bar.h"
#include "widgets/text_prompt_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace zelko;
using namespace zelko::testing;

namespace {

// What a dialog flow is answered with.
enum class Answer
{
    // confirm presses the confirm button, cancel the cancel button, and dismiss presses the dialog
    // near its corner (see finish).
    confirm,
    cancel,
    dismiss
};

} // namespace

Q_DECLARE_METATYPE(Answer)

// The sidebar in a window of its own, over a signed-in state talking to the local service.
class TestZelkoSidebar : public QObject
{
    Q_OBJECT

private:
    // The service, the scope and the state are filled by signInLocally in open() and released by
    // cleanup() in reverse order of dependence.
    std::unique_ptr<LocalService> _service;
    std::unique_ptr<StateScope> _scope;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<QWidget> _window;
    // The window's layout parents the sidebar, so this is a non-owning pointer. It is only valid
    // while _window lives.
    ZelkoSidebar *_sidebar = nullptr;
    // Counts calls of the callback passed to the sidebar in open(); tests compare it to see
    // whether an action also asked to close the sidebar.
    int _closes = 0;

    // Returns false when signing in fails, before any window exists. Otherwise returns whether the
    // window became exposed within QTest's timeout.
    bool open(const QString &language, QStringList serviceArgs = {})
    {
        if (!signInLocally(_service, _scope, _state, language, serviceArgs))
            return false;
        _window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Reset here so each test, and each data row, counts closes from zero.
        _closes = 0;
        _sidebar = new ZelkoSidebar(*_state, [this] { ++_closes; });
        // The window is resized to the same width, so the sidebar fills it and list rects map to
        // window points without offsets.
        _sidebar->setFixedWidth(292);
        layout->addWidget(_sidebar);
        _window->resize(292, 700);
        _window->show();
        // Clicks are sent through the window handle in clickAt, which needs an exposed native
        // window.
        return QTest::qWaitForWindowExposed(_window.get());
    }

    // A conversation with `title`, made through a prompt as the user would, left closed.
    QString makeConversation(const QString &title)
    {
        // settle waits for the returned operation. Sending a prompt makes the new conversation the
        // active one, whose id is read next.
        if (!settle(_state->sendPrompt(QStringLiteral("hello"))).succeeded())
            return {};
        const QString id = _state->activeConversationId().value_or(QString());
        // startNewChat runs last, so no conversation is open afterwards. Any failed step yields an
        // empty id, which every caller checks.
        if (id.isEmpty() || !settle(_state->renameConversation(id, title)).succeeded()
            || !settle(_state->startNewChat()).succeeded())
            return {};
        return id;
    }

    QString makeFolder(const QString &name)
    {
        if (!settle(_state->createFolder(name)).succeeded())
            return {};
        // Relies on a newly created folder being appended last to the state's folder list.
        return _state->folders()->constLast().id;
    }

    bool fileInto(const QString &conversationId, const QString &folderId)
    {
        return settle(_state->moveConversationToFolder(conversationId, folderId)).succeeded();
    }

    // Both accessors go through _sidebar, so they are valid only between open() and cleanup().
    SidebarListView *list() const { return _sidebar->conversationList(); }
    const SidebarListModel *model() const { return list()->sidebarModel(); }

    // The rows as "F:name" (+ when open), "C:title" or "c:title" inside a folder, "E", "G".
    QString rows() const
    {
        QStringList words;
        // Uses the same words as describe() in the section test, but without the ! and * markers,
        // and reads the live model rather than a freshly built list.
        for (const SidebarRow &row : model()->rows()) {
            switch (row.kind) {
            case SidebarRow::Kind::folder:
                words.append(QStringLiteral("F:") + model()->folderOf(row).name
                    + (row.expanded ? QStringLiteral("+") : QString()));
                break;
            case SidebarRow::Kind::conversation:
                words.append(
                    (row.inner ? QStringLiteral("c:") : QStringLiteral("C:")) + model()->conversationOf(row).title);
                break;
            case SidebarRow::Kind::emptyFolder:
                words.append(QStringLiteral("E"));
                break;
            case SidebarRow::Kind::gap:
                words.append(QStringLiteral("G"));
                break;
            }
        }
        return words.join(u", ");
    }

    // Waits for the sidebar to show what the state holds now.
    void follow() { QTRY_VERIFY(_sidebar->snapshot() == SidebarViewData::from(*_state)); }

    int rowOf(const QString &word) const
    {
        const QStringList words = rows().split(QStringLiteral(", "));
        for (int i = 0; i < words.size(); ++i) {
            // A word also matches with a trailing "+", so a folder is found open or closed. For
            // example, in "F:Work+, c:Alpha", rowOf("F:Work") is 0, and a missing word gives -1.
            if (words.at(i) == word || words.at(i) == word + u'+')
                return i;
        }
        return -1;
    }

    // A press and release through the window at a point of `widget`: whatever lies on top receives it.
    void clickAt(QWidget *widget, QPoint point)
    {
        // The point is mapped to window coordinates and the click is delivered to the window, not
        // to the widget. A covering widget such as the account panel therefore takes the press,
        // which is how accountPanelBlocksTheList sees the list blocked.
        QTest::mouseClick(_window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(_window.get(), point));
    }

    // Presses the centre of the row's visual rect. A row of -1 from rowOf gives an invalid index
    // and an empty rect.
    void clickRow(int row) { clickAt(list()->viewport(), list()->visualRect(model()->index(row)).center()); }

    // Opens the options menu of `row` and triggers its entry at `entry`.
    bool chooseOption(int row, int entry)
    {
        // Presses the options area of the row, which opens its menu rather than selecting the row.
        clickAt(list()->viewport(), list()->optionsRectOf(row).center());
        // Returns false if no menu is showing within the wait, so callers can QVERIFY the whole
        // step.
        if (!QTest::qWaitFor([this] { return _sidebar->openMenu() && _sidebar->openMenu()->isVisible(); }))
            return false;
        const QList<QAction *> actions = _sidebar->openMenu()->actions();
        // An entry beyond the menu fails here instead of indexing out of range.
        if (entry >= actions.size())
            return false;
        actions.at(entry)->trigger();
        // Triggering an action does not necessarily hide the menu, so it is closed before the
        // caller goes on.
        _sidebar->openMenu()->close();
        return true;
    }

    template <typename Dialog> Dialog *waitForDialog()
    {
        Dialog *dialog = nullptr;
        // Polls the active modal widget and casts it to Dialog. A modal of another type, or none
        // before the timeout, gives nullptr.
        const bool shown = QTest::qWaitFor([&dialog] {
            dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            return dialog && dialog->isVisible();
        });
        return shown ? dialog : nullptr;
    }

    // Answers the open text dialog with `text`, or cancels or dismisses it.
    void answerText(Answer answer, const QString &text)
    {
        auto *dialog = waitForDialog<TextPromptDialog>();
        QVERIFY(dialog);
        // The field holds the dialog's focus: it takes the keys once the dialog window is active.
        QCOMPARE(dialog->focusWidget(), dialog->field());
        // selectAll makes the typed text replace what the field already holds, such as an existing
        // title or folder name.
        dialog->field()->selectAll();
        QTest::keyClicks(dialog->field(), text);
        // Enter in the field answers nothing.
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        // Still visible after Return, so only the buttons or a press outside answer the dialog.
        QVERIFY(dialog->isVisible());
        // finish runs only if the checks above passed, because a failed QVERIFY returns from
        // answerText early.
        finish(dialog, dialog->confirmButton(), dialog->cancelButton(), answer);
    }

    void finish(ModalCard *dialog, QAbstractButton *confirm, QAbstractButton *cancel, Answer answer)
    {
        // The QPointer turns null once the dialog object is destroyed, which is what the wait at
        // the end polls for.
        const QPointer<ModalCard> guard(dialog);
        switch (answer) {
        case Answer::confirm:
            QTest::mouseClick(confirm, Qt::LeftButton);
            break;
        case Answer::cancel:
            QTest::mouseClick(cancel, Qt::LeftButton);
            break;
        case Answer::dismiss:
            // Pressing at (3, 3) of the dialog widget is the press outside the card that
            // textDialogs calls a dismissal.
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
            break;
        }
        // Gone before the test goes on, as it would be by the next frame of a running application.
        QTRY_VERIFY(!guard);
    }

private Q_SLOTS:
    // Applied once for the whole run, so widgets are styled with the light theme in every test.
    void initTestCase() { ZelkoTheme::apply(*qApp, ThemeMode::light); }

    void cleanup()
    {
        // The window goes first because it owns the sidebar, which was built on *_state. Releasing
        // the state before the window would leave the sidebar holding a dead reference.
        _window.reset();
        _sidebar = nullptr;
        _state.reset();
        _scope.reset();
        _service.reset();
    }

    void emptyStatesAndSearch_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("fa") << "fa";
    }

    // The empty texts, a search through a collapsed folder, spaces alone, and a closed search that
    // still filters.
    void emptyStatesAndSearch()
    {
        QFETCH(QString, language);
        ZELKO_REQUIRE_LOCAL_SERVICE(open(language));
        QVERIFY(_sidebar->emptyText()->isVisible());
        QCOMPARE(_sidebar->emptyText()->text(), AppStrings::sidebarNoConversations(language));
        QTest::mouseClick(_sidebar->searchButton(), Qt::LeftButton);
        QVERIFY(_sidebar->searchField()->isVisible());
        QVERIFY(_sidebar->searchButton()->isHighlighted());
        // Opening search with nothing to search still shows the no-conversations text, not the
        // no-results one.
        QCOMPARE(_sidebar->emptyText()->text(), AppStrings::sidebarNoConversations(language));

        const QString alpha = makeConversation(QStringLiteral("Alpha report"));
        const QString beta = makeConversation(QStringLiteral("Beta"));
        const QString work = makeFolder(QStringLiteral("Work"));
        QVERIFY(
            !alpha.isEmpty() && !beta.isEmpty() && !work.isEmpty() && !makeFolder(QStringLiteral("Home")).isEmpty());
        QVERIFY(fileInto(alpha, work));
        follow();
        // Alpha is filed in the collapsed Work and so is hidden, and Home is empty. Only Beta is
        // loose after the gap.
        QCOMPARE(rows(), QStringLiteral("F:Work, F:Home, G, C:Beta"));
        clickRow(rowOf(QStringLiteral("F:Home")));
        QCOMPARE(rows(), QStringLiteral("F:Work, F:Home+, E, G, C:Beta"));
        // Row 2 is the empty line under Home, and its display text is the interface language's
        // word for empty.
        const QString emptyWord = model()->index(2).data().toString();
        QCOMPARE(emptyWord, language == u"en" ? QStringLiteral("Empty") : QStringLiteral("خالی"));

        // Typing filters at once, with no confirm step. Work is forced open with only its match,
        // and Home, the gap and Beta drop out.
        QTest::keyClicks(_sidebar->searchField(), QStringLiteral("Alpha"));
        QCOMPARE(rows(), QStringLiteral("F:Work+, c:Alpha report"));
        // Forced open by the search: a press on the folder leaves it open.
        clickRow(0);
        QCOMPARE(rows(), QStringLiteral("F:Work+, c:Alpha report"));

        // Closed, the field keeps its text and the list stays filtered.
        QTest::mouseClick(_sidebar->searchButton(), Qt::LeftButton);
        QVERIFY(!_sidebar->searchField()->isVisible());
        QVERIFY(!_sidebar->searchButton()->isHighlighted());
        QCOMPARE(rows(), QStringLiteral("F:Work+, c:Alpha report"));

        QTest::mouseClick(_sidebar->searchButton(), Qt::LeftButton);
        _sidebar->searchField()->clear();
        QTest::keyClicks(_sidebar->searchField(), QStringLiteral("   "));
        // The press on Work during the search put it in the set of open folders.
        QCOMPARE(rows(), QStringLiteral("F:Work+, c:Alpha report, F:Home+, E, G, C:Beta"));
        // keyClicks appends to the three spaces, and the trimmed search "zzz" matches nothing. The
        // list is hidden and the empty text switches to the no-results message.
        QTest::keyClicks(_sidebar->searchField(), QStringLiteral("zzz"));
        QVERIFY(!list()->isVisible());
        QCOMPARE(_sidebar->emptyText()->text(), AppStrings::sidebarNoSearchResults(language));
    }

    // The open conversation's folder is shown open and cannot be closed while it stays open.
    void openConversationKeepsItsFolderOpen()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en")));
        const QString alpha = makeConversation(QStringLiteral("Alpha"));
        const QString work = makeFolder(QStringLiteral("Work"));
        QVERIFY(!alpha.isEmpty() && fileInto(alpha, work));
        follow();
        QCOMPARE(rows(), QStringLiteral("F:Work"));

        clickRow(0);
        QCOMPARE(rows(), QStringLiteral("F:Work+, c:Alpha"));
        // Opening a conversation also calls the close callback once, which the next line counts.
        clickRow(1);
        QCOMPARE(_closes, 1);
        QTRY_COMPARE(_state->activeConversationId().value_or(QString()), alpha);
        QTRY_VERIFY(!_state->isLoadingConversation());
        follow();
        // Row 1 is Alpha under Work, now marked as the open conversation.
        QVERIFY(model()->rowAt(1).active);

        // The user's own toggle closes it in the set, but the open conversation holds it open.
        clickRow(0);
        QVERIFY(!_sidebar->expandedFolderIds().contains(work));
        QCOMPARE(rows(), QStringLiteral("F:Work+, c:Alpha"));
        // With no conversation open nothing forces Work open, and since the press above took it
        // out of the set it collapses.
        ZELKO_AWAIT_VOID(_state->startNewChat());
        follow();
        QCOMPARE(rows(), QStringLiteral("F:Work"));
    }

    // With the account panel open, presses on the list and the links do nothing; the footer still works.
    void accountPanelBlocksTheList()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("fa")));
        QVERIFY(!makeConversation(QStringLiteral("Alpha")).isEmpty());
        follow();
        // The account row toggles the panel; a second press below closes it.
        QTest::mouseClick(_sidebar->accountRow(), Qt::LeftButton);
        QVERIFY(_sidebar->isAccountPanelOpen());
        QVERIFY(_sidebar->accountPanel()->isVisible());
        QVERIFY(_sidebar->accountRow()->isHighlighted());
        QCOMPARE(_sidebar->accountPanel()->walletLabel(), AppStrings::sidebarWalletBalance(QStringLiteral("fa")));

        clickRow(0);
        clickAt(_sidebar->helpLink(), _sidebar->helpLink()->rect().center());
        // The presses above might act asynchronously, so the short wait gives them time to show
        // before the checks that nothing happened.
        QTest::qWait(100);
        QCOMPARE(_closes, 0);
        QVERIFY(!_state->activeConversationId());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!_sidebar->openMenu());

        QTest::mouseClick(_sidebar->accountRow(), Qt::LeftButton);
        QVERIFY(!_sidebar->accountPanel()->isVisible());
        // With the panel closed the same press opens Alpha and asks once to close the sidebar.
        clickRow(0);
        QCOMPARE(_closes, 1);
        QTRY_VERIFY(_state->activeConversationId().has_value());
    }

    // The account texts: the plan line only when there is one, "Basic" in the wallet box otherwise,
    // the contact line only when it says more than the name.
    void accountTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("wallet");
        QTest::addColumn<QString>("contactLine");
        // With no plan the wallet box shows the localized basic label. The contact line shows only
        // when the contact differs from the display name: "Sara" equals the name and "0912" does
        // not, and an empty contact shows nothing.
        QTest::newRow("no plan, en") << "en"
                                     << ""
                                     << "Sara"
                                     << "Basic"
                                     << "";
        QTest::newRow("no plan, fa") << "fa"
                                     << ""
                                     << "0912"
                                     << "پایه"
                                     << "0912";
        QTest::newRow("a plan") << "en"
                                << "Pro"
                                << ""
                                << "Pro"
                                << "";
    }

    void accountTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, plan);
        QFETCH(QString, contact);
        QFETCH(QString, wallet);
        QFETCH(QString, contactLine);
        ZELKO_REQUIRE_LOCAL_SERVICE(open(language));
        // The snapshot is built from the state and then edited and applied directly, so account
        // texts are tested without changing the state.
        SidebarViewData data = SidebarViewData::from(*_state);
        data.displayName = QStringLiteral("Sara");
        data.planLabel = plan;
        data.contact = contact;
        _sidebar->applySnapshot(data);
        QCOMPARE(_sidebar->accountRow()->displayName(), QStringLiteral("Sara"));
        QCOMPARE(_sidebar->accountRow()->planLine(), plan);
        QCOMPARE(_sidebar->accountPanel()->walletText(), wallet);
        QCOMPARE(_sidebar->accountPanel()->contactLine(), contactLine);
    }

    // The delete entry deletes at once: no question, no dialog.
    void deleteEntryDeletesAtOnce()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en")));
        const QString alpha = makeConversation(QStringLiteral("Alpha"));
        QVERIFY(!makeConversation(QStringLiteral("Beta")).isEmpty());
        follow();
        clickAt(list()->viewport(), list()->optionsRectOf(rowOf(QStringLiteral("C:Alpha"))).center());
        QTRY_VERIFY(_sidebar->openMenu() && _sidebar->openMenu()->isVisible());
        QStringList entries;
        for (QAction *action : _sidebar->openMenu()->actions())
            entries.append(action->text());
        // The menu entries are in this order, so index 2 used below is the delete entry.
        QCOMPARE(entries, QStringList({ "Edit title", "Move to folder", "Delete conversation" }));
        // Escape closes the menu first.
        QVERIFY(_sidebar->handleEscape());
        QTRY_VERIFY(!_sidebar->openMenu());

        // Delete runs straight from the menu: no modal appears and Alpha's row is gone once the
        // state updates.
        QVERIFY(chooseOption(rowOf(QStringLiteral("C:Alpha")), 2));
        QVERIFY(!QApplication::activeModalWidget());
        QTRY_COMPARE(rows(), QStringLiteral("C:Beta"));
        QCOMPARE(_state->conversations()->size(), 1);
        // Deleting stays inside the sidebar and does not ask to close it.
        QCOMPARE(_closes, 0);
    }

    void moveRules_data()
    {
        QTest::addColumn<bool>("startsInFolder");
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("endsInFolder");
        // Choice 0 is "No folder", 1 the folder Work.
        QTest::newRow("into its own folder: nothing sent") << true << 1 << false << true;
        QTest::newRow("no folder for one in none: nothing sent") << false << 0 << false << false;
        QTest::newRow("out of its folder") << true << 0 << true << false;
        QTest::newRow("into a folder") << false << 1 << true << true;
    }

    // The move offers "No folder" and the folders; a move to where the conversation is sends nothing.
    void moveRules()
    {
        QFETCH(bool, startsInFolder);
        QFETCH(int, choice);
        QFETCH(bool, sent);
        QFETCH(bool, endsInFolder);
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en")));
        const QString alpha = makeConversation(QStringLiteral("Alpha"));
        const QString work = makeFolder(QStringLiteral("Work"));
        QVERIFY(!alpha.isEmpty() && !work.isEmpty());
        if (startsInFolder)
            QVERIFY(fileInto(alpha, work));
        follow();
        // Alpha inside Work is only listed when Work is open, so row 0 (Work) is pressed first.
        if (startsInFolder)
            clickRow(0);
        // Kept to compare after the choice. A changed list means a move was sent; an equal list
        // means nothing was.
        const ConversationList before = _state->conversations();

        // Entry 1 of the conversation menu is "Move to folder".
        QVERIFY(chooseOption(rowOf(startsInFolder ? QStringLiteral("c:Alpha") : QStringLiteral("C:Alpha")), 1));
        auto *dialog = waitForDialog<ChoiceDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Move conversation"));
        QStringList choices;
        for (QAbstractButton *button : dialog->choiceButtons())
            choices.append(button->text());
        QCOMPARE(choices, QStringList({ "No folder", "Work" }));
        QTest::mouseClick(dialog->choiceButtons().at(choice), Qt::LeftButton);
        if (sent) {
            QTRY_VERIFY(_state->conversations() != before);
        } else {
            // Nothing should arrive, so the test waits a fixed time for any stray update before
            // checking the list is unchanged.
            QTest::qWait(300);
            QVERIFY(_state->conversations() == before);
        }
        // Alpha is the only conversation, so constFirst is it. Its folder id must be Work's id or
        // absent.
        QCOMPARE(_state->conversations()->constFirst().folderId.value_or(QString()), endsInFolder ? work : QString());
        follow();
        // A loose "C:Alpha" row exists exactly when Alpha ended outside a folder.
        QCOMPARE(rowOf(QStringLiteral("C:Alpha")) >= 0, !endsInFolder);
    }

    // With no folders the move asks nothing and says to create one first.
    void moveWithoutFolders()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("fa")));
        QVERIFY(!makeConversation(QStringLiteral("Alpha")).isEmpty());
        follow();
        // Row 0 is the only conversation and entry 1 is "Move to folder". With no folders a snack
        // bar appears and no dialog opens.
        QVERIFY(chooseOption(0, 1));
        QTRY_VERIFY(SnackBar::current(_sidebar) && SnackBar::current(_sidebar)->isVisible());
        QCOMPARE(SnackBar::current(_sidebar)->text(), QStringLiteral("ابتدا یک پوشه بسازید."));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void textDialogs_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("changes");
        // Three flows times four answers give twelve rows, named like "retitle: cancel".
        for (const char *flow : { "create folder", "edit folder", "retitle" }) {
            const QString name = QLatin1String(flow);
            // Confirming "  Renamed  " must store "Renamed". Only spaces, a cancel or a dismissal
            // must change nothing.
            QTest::addRow("%s: trimmed", flow) << name << Answer::confirm << "  Renamed  " << true;
            QTest::addRow("%s: spaces only", flow) << name << Answer::confirm << "   " << false;
            QTest::addRow("%s: cancel", flow) << name << Answer::cancel << "Renamed" << false;
            QTest::addRow("%s: dismissed", flow) << name << Answer::dismiss << "Renamed" << false;
        }
    }

    // Each text dialog sends its answer trimmed, and nothing for spaces, cancel or a press outside.
    void textDialogs()
    {
        QFETCH(QString, flow);
        QFETCH(Answer, answer);
        QFETCH(QString, typed);
        QFETCH(bool, changes);
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en")));
        const QString alpha = makeConversation(QStringLiteral("Alpha"));
        const QString work = makeFolder(QStringLiteral("Work"));
        QVERIFY(!alpha.isEmpty() && !work.isEmpty());
        // Setting the icon to "star" lets the edit-folder case check that a rename keeps the icon.
        ZELKO_AWAIT_VOID(_state->updateFolder(work, QStringLiteral("Work"), QStringLiteral("star")));
        follow();
        const FolderList foldersBefore = _state->folders();
        const ConversationList conversationsBefore = _state->conversations();

        // Creating uses the header button. Editing and retitling use entry 0 of the folder's or
        // conversation's menu.
        if (flow == u"create folder")
            QTest::mouseClick(_sidebar->createFolderButton(), Qt::LeftButton);
        else
            QVERIFY(
                chooseOption(rowOf(flow == u"edit folder" ? QStringLiteral("F:Work") : QStringLiteral("C:Alpha")), 0));
        answerText(answer, typed);
        // A failed QVERIFY inside answerText returns only from that helper, so the test stops here
        // itself.
        if (QTest::currentTestFailed())
            return;

        if (!changes) {
            // The fixed wait gives a stray request time to land before both lists are checked
            // unchanged.
            QTest::qWait(300);
            QVERIFY(_state->folders() == foldersBefore);
            QVERIFY(_state->conversations() == conversationsBefore);
            return;
        }
        if (flow == u"create folder") {
            // Two folders: Work plus the new one, which the next lines read as the last.
            QTRY_COMPARE(_state->folders()->size(), 2);
            const ConversationFolder created = _state->folders()->constLast();
            QCOMPARE(created.name, QStringLiteral("Renamed"));
            QCOMPARE(created.icon, QStringLiteral("folder"));
            // The new folder opens.
            QTRY_VERIFY(_sidebar->expandedFolderIds().contains(created.id));
            // The new folder is open and empty, Work stays closed, and Alpha is loose after the
            // gap.
            QTRY_COMPARE(rows(), QStringLiteral("F:Work, F:Renamed+, E, G, C:Alpha"));
        } else if (flow == u"edit folder") {
            QTRY_COMPARE(_state->folders()->constFirst().name, QStringLiteral("Renamed"));
            QCOMPARE(_state->folders()->constFirst().icon, QStringLiteral("star"));
        } else {
            QTRY_COMPARE(_state->conversations()->constFirst().title, QStringLiteral("Renamed"));
        }
    }

    void deleteFolderQuestion_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("delete") << Answer::confirm;
        QTest::newRow("cancel") << Answer::cancel;
        QTest::newRow("dismissed") << Answer::dismiss;
    }

    // Deleting a folder asks first; a yes deletes it and forgets that it was open.
    void deleteFolderQuestion()
    {
        QFETCH(Answer, answer);
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("fa")));
        const QString work = makeFolder(QStringLiteral("Work"));
        QVERIFY(!work.isEmpty());
        follow();
        // Row 0 is Work; pressing it puts Work in the set of open folders, which the answers below
        // either clear or keep.
        clickRow(0);
        QVERIFY(_sidebar->expandedFolderIds().contains(work));
        const FolderList before = _state->folders();
        // Entry 1 of the folder menu opens the delete question.
        QVERIFY(chooseOption(0, 1));
        auto *dialog = waitForDialog<ConfirmDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->messageLabel()->text(),
            QStringLiteral("پوشه «Work» حذف شود؟ گفتگوها باقی می‌مانند."));
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("حذف"));
        finish(dialog, dialog->confirmButton(), dialog->cancelButton(), answer);
        if (answer == Answer::confirm) {
            QTRY_VERIFY(_state->folders()->isEmpty());
            QTRY_VERIFY(!_sidebar->expandedFolderIds().contains(work));
            // With the only folder gone and no conversations, the sidebar falls back to its empty
            // text.
            QTRY_COMPARE(_sidebar->emptyText()->isVisible(), true);
        } else {
            QTest::qWait(300);
            QVERIFY(_state->folders() == before);
            QVERIFY(_sidebar->expandedFolderIds().contains(work));
        }
    }

    // The three account links stay disabled until their screens exist; the rules and guide open over
    // the sidebar and leave it as it was.
    void links()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en")));
        QSignalSpy support(_sidebar, &ZelkoSidebar::supportRequested);
        QSignalSpy settings(_sidebar, &ZelkoSidebar::settingsRequested);
        QSignalSpy wallet(_sidebar, &ZelkoSidebar::walletTopUpRequested);
        // Disabled links ignore the presses, so no signal is emitted and nothing asks to close.
        for (SidebarButton *link : { _sidebar->supportLink(), _sidebar->settingsLink(), _sidebar->plansLink() }) {
            QVERIFY(link->isVisible());
            QVERIFY(!link->isEnabled());
            QTest::mouseClick(link, Qt::LeftButton);
        }
        QCOMPARE(support.count() + settings.count() + wallet.count(), 0);
        QCOMPARE(_closes, 0);

        _sidebar->setAccountScreensAvailable(true);
        QTest::mouseClick(_sidebar->supportLink(), Qt::LeftButton);
        QTest::mouseClick(_sidebar->settingsLink(), Qt::LeftButton);
        QTest::mouseClick(_sidebar->plansLink(), Qt::LeftButton);
        QCOMPARE(support.count(), 1);
        QCOMPARE(settings.count(), 1);
        QCOMPARE(wallet.count(), 1);
        // Each enabled link emits its own signal once and also asks to close the sidebar, three
        // closes in all.
        QCOMPARE(_closes, 3);

        QTest::mouseClick(_sidebar->helpLink(), Qt::LeftButton);
        auto *guide = waitForDialog<GuideDialog>();
        QVERIFY(guide);
        QCOMPARE(guide->titleLabel()->text(), QStringLiteral("Rules & guide"));
        QCOMPARE(guide->closeButton()->text(), QStringLiteral("Close"));
        QCOMPARE(_closes, 3);
        // The guide has only a close button, so it is passed for both answers. Dismiss presses
        // near the guide's corner.
        finish(guide, guide->closeButton(), guide->closeButton(), Answer::dismiss);
        // The guide closes without asking to close the sidebar.
        QCOMPARE(_closes, 3);
        QVERIFY(_sidebar->isVisible());
    }

    // While a reply streams the new-chat button does nothing; opening another conversation still works.
    void newChatWaitsForTheReply()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en")));
        const QString alpha = makeConversation(QStringLiteral("Alpha"));
        QVERIFY(!alpha.isEmpty());
        // The service restarts with the given argument, after which a reply stalls.
        QVERIFY(_service->restart({ QStringLiteral("--stall-after"), QStringLiteral("1") }));
        // The restarted service listens on a port of its own.
        QVERIFY(!ApiConfig::overrideServiceOrigin(_service->origin()));
        // A prompt is refused while the state is busy; on a loaded machine it may still be settling.
        QTRY_VERIFY(!_state->isSending() && !_state->isLoadingConversation());
        // The operation is left unsettled on purpose: the reply does not finish during the test.
        _state->sendPrompt(QStringLiteral("tell me a story"));
        // The service has taken the prompt once it names the new conversation; the reply then stalls.
        QTRY_VERIFY(_state->activeConversationId().has_value());
        QVERIFY(_state->isSending());
        follow();
        // The press on new chat is ignored while sending: no close is counted and the open
        // conversation stays.
        QTest::mouseClick(_sidebar->newChatButton(), Qt::LeftButton);
        QCOMPARE(_closes, 0);
        // Opening another conversation during the stalled reply still works and asks once to
        // close.
        clickRow(rowOf(QStringLiteral("C:Alpha")));
        QCOMPARE(_closes, 1);
        QTRY_COMPARE(_state->activeConversationId().value_or(QString()), alpha);
    }

    void accessibleNames_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("fa") << "fa";
    }

    // Every control is named in the interface language, and the layout follows the language's direction.
    void accessibleNames()
    {
        QFETCH(QString, language);
        ZELKO_REQUIRE_LOCAL_SERVICE(open(language));
        // English lays the sidebar out left-to-right and Persian right-to-left, and every name
        // below comes from AppStrings for the same language.
        QCOMPARE(_sidebar->layoutDirection(), language == u"en" ? Qt::LeftToRight : Qt::RightToLeft);
        QCOMPARE(_sidebar->closeButton()->accessibleName(), AppStrings::commonClose(language));
        QCOMPARE(_sidebar->newChatButton()->accessibleName(), AppStrings::sidebarNewChat(language));
        QCOMPARE(_sidebar->searchButton()->accessibleName(), AppStrings::sidebarSearchToggle(language));
        QCOMPARE(_sidebar->createFolderButton()->accessibleName(), AppStrings::folderCreate(language));
        QCOMPARE(_sidebar->searchField()->placeholderText(), AppStrings::sidebarSearchPlaceholder(language));
        QCOMPARE(_sidebar->conversationList()->accessibleName(), AppStrings::sidebarConversations(language));
        QCOMPARE(_sidebar->supportLink()->accessibleName(), AppStrings::sidebarSupport(language));
        QCOMPARE(_sidebar->settingsLink()->accessibleName(), AppStrings::settingsTitle(language));
        QCOMPARE(_sidebar->plansLink()->accessibleName(), AppStrings::sidebarPlans(language));
        QCOMPARE(_sidebar->helpLink()->accessibleName(), AppStrings::sidebarHelpRules(language));
        QCOMPARE(_sidebar->accountRow()->accessibleName(), AppStrings::sidebarAccount(language));
        QCOMPARE(_sidebar->accountPanel()->logoutButton()->accessibleName(), AppStrings::commonLogout(language));
    }
};

QTEST_MAIN(TestZelkoSidebar)
#include "tst_zelko_sidebar.moc"
