// Streams a 64 KiB reply as 4,000 delta events over about 20 seconds from a loopback server through
// AppState, with the conversation shown in a message list in a window, and prints:
//   - the GUI thread's CPU time over the stream (CLOCK_THREAD_CPUTIME_ID of the main thread: reading
//     the stream, cleaning the text, the list's updates, Markdown parsing and layout, painting) and its
//     share of the wall time;
//   - the longest frame: the largest gap between two ticks of a 1 ms precise timer, and the longest
//     paint of the list (from its paint event until the frame is out);
//   - how many times the list was painted, and the list's scroll position at the end;
//   - for comparison, the share the measuring ticker and an idle event loop take by themselves.
// The server runs in a thread of its own so its work is not counted as the GUI thread's.

#include "config/api_config.h"
#include "core/json/json.h"
#include "core/storage/memory_secure_store.h"
#include "core/text/assistant_content_sanitizer.h"
#include "core/theme/zelko_theme.h"
#include "providers/app_state.h"
#include "stream_reply_fixture.h"
#include "support/scripted_http_server.h"
#include "widgets/chat/message_list_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <cstdio>
#include <ctime>
#include <memory>

using namespace zelko;
using namespace zelko::testing;
using namespace zelko::bench;
using namespace std::chrono_literals;

namespace {

constexpr int eventsPerWrite = 4;
constexpr auto writeGap = 20ms;

// Counts the list's paints and times each until its frame is out.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *viewport) { viewport->installEventFilter(this); }

    int paints = 0;
    double longestMs = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (!_timing) {
                _timing = true;
                _since.start();
                QTimer::singleShot(0, this, [this] {
                    longestMs = std::max(longestMs, double(_since.nsecsElapsed()) / 1e6);
                    _timing = false;
                });
            }
        }
        return false;
    }

private:
    bool _timing = false;
    QElapsedTimer _since;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("zelko-bench"));
    QCoreApplication::setApplicationName(QStringLiteral("chat-stream"));
    SecureStore::setInstance(std::make_shared<MemorySecureStore>());
    ZelkoTheme::apply(app, ThemeMode::light);

    const QString reply = sampleStreamReply();
    const QStringList pieces = streamPieces(reply);
    const QString expected = AssistantContentSanitizer::sanitize(reply);

    QThread serverThread;
    serverThread.start();
    QObject serverContext;
    serverContext.moveToThread(&serverThread);
    std::unique_ptr<ScriptedHttpServer> server;
    QString origin;
    QMetaObject::invokeMethod(
        &serverContext,
        [&] {
            server = std::make_unique<ScriptedHttpServer>();
            server->route("POST", "/api/chat_stream.php", streamReplyOf(pieces, eventsPerWrite, writeGap));
            server->route("GET", "/api/conversations.php",
                ScriptedReply::json(200, R"({"conversations":[{"id":"c-1","title":"Bench"}]})"));
            server->route("GET", "/api/messages.php",
                ScriptedReply::json(200,
                    toJsonBytes(Json { { "messages",
                        Json::array({ Json { { "id", "u" }, { "role", "user" }, { "content", "Write" } },
                            Json {
                                { "id", "a" }, { "role", "assistant" }, { "content", reply.toStdString() } } }) } })));
            origin = server->origin();
        },
        Qt::BlockingQueuedConnection);
    ApiConfig::overrideServiceOrigin(origin);

    std::printf("chat_stream: %d delta events over ~%lld s, %d bytes of UTF-8\n", streamEventCount,
        static_cast<long long>(streamEventCount / eventsPerWrite * writeGap.count() / 1000),
        int(reply.toUtf8().size()));
    AppState state;
    QWidget window;
    window.resize(900, 800);
    auto *list = new MessageListView(state, &window);
    list->setGeometry(window.rect());
    window.show();
    QCoreApplication::processEvents();
    PaintWatch paints(list->viewport());

    double longestGapMs = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        longestGapMs = std::max(longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.start();
    });

    // What the 1 ms ticker and an idle event loop cost by themselves, over a few seconds.
    QElapsedTimer idleWall;
    idleWall.start();
    sinceTick.start();
    ticker.start();
    const double idleCpuBefore = threadCpuSeconds();
    while (idleWall.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double idleShare = (threadCpuSeconds() - idleCpuBefore) / (double(idleWall.nsecsElapsed()) / 1e9);
    ticker.stop();
    longestGapMs = 0;

    bool done = false;
    QElapsedTimer wall;
    wall.start();
    sinceTick.start();
    ticker.start();
    const double cpuBefore = threadCpuSeconds();
    sendBenchPrompt(&state, &done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double cpu = threadCpuSeconds() - cpuBefore;
    const double wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    ticker.stop();

    const MessageList messages = state.messages();
    const bool correct = !state.errorMessage() && messages->size() == 2 && messages->last().content == expected;
    const QScrollBar *bar = list->scrollBar();
    std::printf("%10s %10s %8s %13s %14s %16s %8s %8s %8s\n", "cpu_ms", "wall_ms", "busy_%", "idle_loop_%",
        "max_gap_ms", "longest_paint_ms", "paints", "at_end", "correct");
    std::printf("%10.1f %10.1f %8.1f %13.1f %14.2f %16.2f %8d %8s %8s\n", cpu * 1e3, wallSeconds * 1e3,
        100.0 * cpu / wallSeconds, 100.0 * idleShare, longestGapMs, paints.longestMs, paints.paints,
        bar->value() == bar->maximum() ? "yes" : "no", correct ? "yes" : "NO");
    std::printf("budget: GUI thread <= 10 %% busy, no frame > 33 ms\n");

    QMetaObject::invokeMethod(
        &serverContext, [&] { server.reset(); }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return correct ? 0 : 1;
}
