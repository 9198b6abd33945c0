// The sidebar in its drawer with 10,000 conversations, 9,000 of them in 200 folders (20 of the
// folders open), run offscreen:
//   QT_QPA_PLATFORM=offscreen sidebar_bench [runs]
// Printed, as the median and the worst of `runs` (default 30), in milliseconds:
//   - rebuild: a new snapshot (a reload's new conversation list) applied and the drawer painted;
//   - keystroke: one character typed into the search field (or erased) until the next frame is painted;
//   - open: the drawer asked to open until its first frame is painted.
#include "core/storage/memory_secure_store.h"
#include "core/theme/zelko_theme.h"
#include "providers/app_state.h"
#include "providers/sidebar_view_data.h"
#include "screens/home/drawer_overlay.h"
#include "widgets/sidebar/sidebar_list_model.h"
#include "widgets/sidebar/sidebar_list_view.h"
#include "widgets/sidebar/zelko_sidebar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace zelko;

namespace {

constexpr int conversationCount = 10000;
constexpr int folderCount = 200;
constexpr int filedCount = 9000;
constexpr int openFolders = 20;

SidebarViewData snapshot(const AppState &state)
{
    QList<ConversationFolder> folders;
    for (int f = 0; f < folderCount; ++f)
        folders.append({ .id = QString::number(f + 1), .name = QStringLiteral("پوشهٔ %1").arg(f + 1), .icon = {} });
    QList<Conversation> conversations;
    for (int c = 0; c < conversationCount; ++c) {
        const std::optional<QString> folder
            = c < filedCount ? std::optional<QString>(QString::number(c % folderCount + 1)) : std::nullopt;
        const QString title = c % 2 ? QStringLiteral("گفتگو دربارهٔ موضوع شمارهٔ %1").arg(c)
                                    : QStringLiteral("Conversation about topic number %1").arg(c);
        conversations.append({ .id = QString::number(c + 1), .title = title, .folderId = folder, .updatedAt = {} });
    }
    SidebarViewData data = SidebarViewData::from(state);
    data.conversations = makeSharedList(std::move(conversations));
    data.folders = makeSharedList(std::move(folders));
    data.activeConversationId = QStringLiteral("9500");
    return data;
}

void report(const char *name, QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    std::printf("%-10s median %7.2f ms   worst %7.2f ms   (%lld runs)\n", name, samples.at(samples.size() / 2),
        samples.constLast(), static_cast<long long>(samples.size()));
    std::fflush(stdout);
}

// The time `step` takes, up to and including the next frame of `window`.
double timeToFrame(QWidget &window, const std::function<void()> &step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window.repaint();
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 30;
    SecureStore::setInstance(std::make_shared<MemorySecureStore>());
    ZelkoTheme::apply(app, ThemeMode::light);

    AppState state;
    QWidget window;
    window.resize(1100, 760);
    auto *sidebar = new ZelkoSidebar(state, {});
    auto *drawer = new DrawerOverlay(sidebar, &window);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    SidebarViewData data = snapshot(state);
    sidebar->applySnapshot(data);
    // Some folders opened by the user, as after a while of use.
    drawer->open();
    QTest::qWait(DrawerOverlay::durationMilliseconds + 50);
    SidebarListView *list = sidebar->conversationList();
    for (int f = 0; f < openFolders; ++f)
        Q_EMIT list->rowActivated(list->sidebarModel()->rowOfFolder(QString::number(f * 10 + 1)));
    QList<double> rebuild;
    for (int run = 0; run < runs; ++run) {
        // A reload brings a new list object with the same conversations.
        data.conversations = makeSharedList(*data.conversations);
        rebuild.append(timeToFrame(window, [&] { sidebar->applySnapshot(data); }));
    }
    report("rebuild", rebuild);

    sidebar->focusSearch();
    QLineEdit *field = sidebar->searchField();
    QList<double> keystroke;
    const QString typed = QStringLiteral("topic 12");
    for (int run = 0; run < runs; ++run) {
        // Type the query a character at a time, then erase it again.
        const bool erasing = (run / typed.size()) % 2 == 1;
        keystroke.append(timeToFrame(window, [&] {
            if (erasing)
                QTest::keyClick(field, Qt::Key_Backspace);
            else
                QTest::keyClick(field, typed.at(run % typed.size()).toLatin1());
        }));
    }
    report("keystroke", keystroke);
    field->clear();
    sidebar->handleEscape();

    QList<double> open;
    for (int run = 0; run < runs; ++run) {
        drawer->close();
        QTest::qWait(DrawerOverlay::durationMilliseconds + 50);
        open.append(timeToFrame(window, [&] { drawer->open(); }));
        QTest::qWait(DrawerOverlay::durationMilliseconds + 50);
    }
    report("open", open);
    return 0;
}
