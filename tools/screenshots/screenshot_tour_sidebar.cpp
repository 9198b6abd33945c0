/*
 * Seeds the signed-in account with sample folders and conversations through the application state,
 * then photographs the sidebar drawer in turn: collapsed, with folders expanded, while searching,
 * with the account row open, with option menus, with each menu dialog, and with the guide. Every
 * shot first lets the window settle. Dialogs and menus are top-level widgets, so they are drawn
 * onto the window grab before saving. The steps must run in this order, because the menus and
 * dialogs work on rows that the seeding creates.
 */
#include "app/zelko_app.h"
#include "event_waits.h"
#include "screens/home/drawer_overlay.h"
#include "screens/home/home_shell.h"
#include "screenshot_tour.h"
#include "tour_widgets.h"
#include "widgets/modal_card.h"
#include "widgets/sidebar/account_row.h"
#include "widgets/sidebar/sidebar_button.h"
#include "widgets/sidebar/sidebar_list_model.h"
#include "widgets/sidebar/sidebar_list_view.h"
#include "widgets/sidebar/zelko_sidebar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace zelko::shots {

namespace {

using namespace std::chrono_literals;

// A title to give a new chat, and the folder it is filed into.
struct SampleConversation
{
    QString title;
    // Index into the sample folders, or -1 for none.
    int folder;
};

// The name to create a folder with, and the symbol set on it afterwards.
struct SampleFolder
{
    QString name;
    QString icon;
};

// Folders with symbols, one with a name too long for its row, one left empty.
QList<SampleFolder> sampleFolders(bool english)
{
    // Conversations refer to these by position, so the order matters. Index 2 has the long name,
    // and index 3 is the folder no conversation is filed into.
    if (english)
        return { { QStringLiteral("Work"), QStringLiteral("briefcase") },
            { QStringLiteral("Ideas"), QStringLiteral("bulb") },
            { QStringLiteral("Reading list and books to finish over the summer holidays"), QStringLiteral("book") },
            { QStringLiteral("Archive"), QStringLiteral("inbox") } };
    return { { QStringLiteral("کار"), QStringLiteral("briefcase") },
        { QStringLiteral("ایده‌ها"), QStringLiteral("bulb") },
        { QStringLiteral(
              "مطالعه و کتاب‌هایی که باید تا پایان تابستان تمام کنم"),
            QStringLiteral("book") },
        { QStringLiteral("بایگانی"), QStringLiteral("inbox") } };
}

// Titles in both scripts in either language, some too long for their row.
QList<SampleConversation> sampleConversations(bool english)
{
    // Index 2 is in the other language's script and stays unfiled. The menu and dialog shots later
    // look it up by this title.
    if (english)
        return { { QStringLiteral("Trip plan for Shiraz"), 0 },
            { QStringLiteral("Summary and character analysis of One Hundred Years of Solitude"), 2 },
            { QStringLiteral(
                  "خلاصهٔ جلسهٔ هفتگی تیم طراحی و برنامه‌ریزی انتشار "
                  "نسخهٔ "
                  "بعدی"),
                -1 },
            { QStringLiteral("Startup name ideas"), 1 } };
    return { { QStringLiteral("برنامهٔ سفر به شیراز"), 0 },
        { QStringLiteral(
              "خلاصه و تحلیل شخصیت‌های رمان صد سال تنهایی اثر گابریل "
              "گارسیا "
              "مارکز"),
            2 },
        { QStringLiteral("Python script to clean up a CSV export before importing it"), -1 },
        { QStringLiteral("ایده‌هایی برای نام استارتاپ"), 1 } };
}

} // namespace

void ScreenshotTour::_shootSidebar()
{
    auto &state = _app->state();
    // The sidebar lives in the home shell, so the tour stops if the gate shows any other screen.
    auto *shell = qobject_cast<HomeShell *>(_app->gate()->currentWidget());
    if (!shell)
        throw TourFailure(QStringLiteral("the home screen is not shown"));
    ZelkoSidebar *sidebar = shell->sidebar();
    QWidget *window = _app->window();
    const bool english = _english();

    // A few more conversations, filed into folders of their own.
    const QList<SampleFolder> folders = sampleFolders(english);
    QStringList folderIds;
    for (const SampleFolder &folder : folders) {
        runTask(state.createFolder(folder.name), QStringLiteral("a folder"));
        // The new folder's id is read from the end of the folder list, so this expects a created
        // folder to be appended last.
        const QString id = state.folders()->constLast().id;
        // The symbol is set in a second call, since creating a folder takes only its name.
        runTask(state.updateFolder(id, folder.name, folder.icon), QStringLiteral("the folder's symbol"));
        folderIds.append(id);
    }
    // Remembered so the seeding can end on the conversation that was open before, or on the empty
    // id if none was.
    const QString openConversation = state.activeConversationId().value_or(QString());
    for (const SampleConversation &sample : sampleConversations(english)) {
        runTask(state.startNewChat(), QStringLiteral("a new chat"));
        // Each sample gets a real exchange with the service, allowing up to 60 seconds for the
        // reply.
        runTask(state.sendPrompt(english ? QStringLiteral("Hello") : QStringLiteral("سلام")),
            QStringLiteral("a short reply"), 60s);
        // The reply must be over before the active conversation's id is read and the conversation
        // is renamed and filed.
        waitUntil([&state] { return !state.isSending(); }, QStringLiteral("the end of the reply"));
        const QString id = state.activeConversationId().value_or(QString());
        runTask(state.renameConversation(id, sample.title), QStringLiteral("the title"));
        // A folder of -1 leaves the conversation outside every folder.
        if (sample.folder >= 0)
            runTask(state.moveConversationToFolder(id, folderIds.at(sample.folder)), QStringLiteral("the move"));
    }
    runTask(state.openConversation(openConversation), QStringLiteral("the first conversation"));

    // Builds the composite and wraps it in a QLabel sized in device-independent pixels. That way
    // the writer's grab of the label gives back the same picture. For example, a 2400×1600 pixmap
    // at ratio 2 gives a 1200×800 label.
    const auto shootWith = [&](const QString &name, const QList<QWidget *> &over) {
        settle(window);
        QLabel picture;
        picture.setPixmap(composite(window, over));
        picture.resize(picture.pixmap().size() / picture.pixmap().devicePixelRatio());
        _shots.write(&picture, name);
    };
    // Waits for a ModalCard to become the active modal widget, shoots it over the window, then
    // rejects it. It waits until no modal widget is left, so the next step starts with a bare
    // window. Rejecting means no dialog changes the list.
    const auto shootDialog = [&](const QString &name) {
        waitUntil([] { return qobject_cast<ModalCard *>(QApplication::activeModalWidget()) != nullptr; },
            QStringLiteral("the dialog %1").arg(name));
        auto *dialog = qobject_cast<ModalCard *>(QApplication::activeModalWidget());
        settle(dialog);
        shootWith(name, { dialog });
        dialog->reject();
        waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, QStringLiteral("the dialog to close"));
    };
    SidebarListView *list = sidebar->conversationList();
    const auto rowOfFolder = [list](const QString &id) { return list->sidebarModel()->rowOfFolder(id); };
    // Scans the rows in order and returns the first conversation row with that exact title. It
    // throws when none matches.
    const auto rowOfConversation = [list](const QString &title) {
        for (int row = 0; row < list->sidebarModel()->rowCount(); ++row) {
            const SidebarRow &entry = list->sidebarModel()->rowAt(row);
            if (entry.kind == SidebarRow::Kind::conversation
                && list->sidebarModel()->conversationOf(entry).title == title)
                return row;
        }
        throw TourFailure(QStringLiteral("the list has no conversation %1").arg(title));
    };

    shell->drawer()->open();
    // The shot is taken only once the drawer's value has reached 1.
    waitUntil([shell] { return shell->drawer()->value() >= 1; }, QStringLiteral("the open drawer"));
    settle(window);
    _shoot(QStringLiteral("sidebar-collapsed"));

    // Each row is looked up again after the previous activation, because expanding a folder moves
    // the rows below it. Folder 2, with the long name, stays collapsed.
    for (int folder : { 0, 1, 3 })
        Q_EMIT list->rowActivated(rowOfFolder(folderIds.at(folder)));
    settle(window);
    _shoot(QStringLiteral("sidebar-expanded"));

    sidebar->focusSearch();
    // This text matches the first sample's title. The next one matches nothing, which shows the
    // empty-result state.
    sidebar->searchField()->setText(english ? QStringLiteral("Shiraz") : QStringLiteral("شیراز"));
    settle(window);
    _shoot(QStringLiteral("sidebar-search"));
    sidebar->searchField()->setText(
        english ? QStringLiteral("nothing like this") : QStringLiteral("چیزی شبیه این نیست"));
    settle(window);
    _shoot(QStringLiteral("sidebar-search-empty"));
    // Clearing and escaping returns the sidebar to its normal list before the next shot.
    sidebar->searchField()->clear();
    sidebar->handleEscape();

    sidebar->accountRow()->click();
    settle(window);
    _shoot(QStringLiteral("sidebar-account"));
    // The second click puts the account row back as it was.
    sidebar->accountRow()->click();

    const QString longTitle = sampleConversations(english).at(2).title;
    const int titled = rowOfConversation(longTitle);
    // Asking for options with the row's anchor makes the sidebar open that row's menu.
    Q_EMIT list->optionsRequested(titled, list->menuAnchorOf(titled));
    waitUntil([sidebar] { return sidebar->openMenu() && sidebar->openMenu()->isVisible(); },
        QStringLiteral("the options menu"));
    shootWith(QStringLiteral("sidebar-menu"), { sidebar->openMenu() });
    // Each entry of the conversation's menu, then of a folder's, opens its dialog.
    for (int entry : { 0, 1 }) {
        QAction *action = sidebar->openMenu()->actions().at(entry);
        // The menu is closed before its action fires, so only the dialog lies over the window in
        // the next shot.
        sidebar->openMenu()->close();
        action->trigger();
        shootDialog(entry == 0 ? QStringLiteral("dialog-retitle") : QStringLiteral("dialog-move"));
        // The second pass reads its action from the open menu, so the menu is opened again after
        // the first dialog.
        if (entry == 0)
            Q_EMIT list->optionsRequested(titled, list->menuAnchorOf(titled));
    }
    // The row is found once. Both folder dialogs are rejected, so the row does not move between
    // the two passes.
    const int folderRow = rowOfFolder(folderIds.at(2));
    for (int entry : { 0, 1 }) {
        Q_EMIT list->optionsRequested(folderRow, list->menuAnchorOf(folderRow));
        waitUntil([sidebar] { return sidebar->openMenu() && sidebar->openMenu()->isVisible(); },
            QStringLiteral("the folder's menu"));
        QAction *action = sidebar->openMenu()->actions().at(entry);
        sidebar->openMenu()->close();
        action->trigger();
        shootDialog(entry == 0 ? QStringLiteral("dialog-edit-folder") : QStringLiteral("dialog-delete-folder"));
    }
    sidebar->createFolderButton()->click();
    shootDialog(QStringLiteral("dialog-create-folder"));

    sidebar->helpLink()->click();
    // The guide is handled here rather than by shootDialog, because it is shot a second time after
    // scrolling before it is closed.
    waitUntil([] { return qobject_cast<ModalCard *>(QApplication::activeModalWidget()) != nullptr; },
        QStringLiteral("the guide"));
    auto *guide = qobject_cast<ModalCard *>(QApplication::activeModalWidget());
    settle(guide);
    shootWith(QStringLiteral("guide"), { guide });
    // Further down: the rules.
    if (auto *scroll = guide->findChild<QScrollArea *>()) {
        // Scrolls to half the range. For example, a maximum of 800 sets the value to 400. Without
        // a scroll area, only the first guide shot is taken.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
        shootWith(QStringLiteral("guide-rules"), { guide });
    }
    guide->reject();
    waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, QStringLiteral("the guide to close"));

    shell->drawer()->close();
    // Waits until the drawer is hidden, so whatever follows sees the home screen without it.
    waitUntil([shell] { return !shell->drawer()->isVisible(); }, QStringLiteral("the drawer to close"));
}

} // namespace zelko::shots
