// Streams a 64 KiB reply (mixed Persian and English prose, lists, a table and code) as 4,000 delta
// events from a loopback server through AppState, with the whole home screen shown (app bar, chat
// area with the message list and the composer), at two paces: one event every 5 ms (a fast model,
// about 20 seconds) and one every millisecond (about 4 seconds). Printed per run, then as the median
// and the worst of the runs of each pace:
//   - the GUI thread's CPU time over the stream (CLOCK_THREAD_CPUTIME_ID of the main thread: taking
//     the events, cleaning the text, the list's updates, Markdown parsing and layout, painting) and its
//     share of the wall time;
//   - the longest frame: the largest gap between two ticks of a 1 ms precise timer, and the longest
//     paint of the list (from its paint event until the frame is out);
//   - the longest event: the longest the GUI thread took over one event from its event loop (a
//     timer, a batch of the stream, a frame's painting). A gap much longer than it is events back to
//     back, or time the thread was kept from running on a loaded machine (in a virtual machine the
//     kernel may spin inside the event loop's wait for a core the host holds back), rather than one
//     piece of the client's work;
//   - the updates the user sees: frames that paint the list, per second of the stream;
//   - whether the list ended scrolled to the bottom, and whether the reply came out cleaned exactly;
//   - for comparison, the share the measuring ticker and an idle event loop take by themselves, and
//     the busy share net of it (what the client itself costs).
//   - the CPU time of the client's stream thread, which reads the stream and cuts it into events off
//     the GUI thread (not part of the GUI thread's share).
// The server runs in a thread of its own so its work is not counted as the GUI thread's.
//
//   QT_QPA_PLATFORM=offscreen chat_stream_bench [runs per pace] [5ms|1ms: only that pace]

#include "bench_app.h"
#include "config/api_config.h"
#include "core/json/json.h"
#include "core/storage/memory_secure_store.h"
#include "core/text/assistant_content_sanitizer.h"
#include "core/theme/zelko_theme.h"
#include "providers/app_state.h"
#include "run_spread.h"
#include "screens/home/chat_area.h"
#include "screens/home/home_shell.h"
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

struct Pace
{
    const char *name;
    std::chrono::milliseconds gap;
};

struct Figures
{
    double cpuSeconds = 0;
    // The thread that reads and cuts the stream for the GUI thread.
    double readerCpuSeconds = 0;
    double wallSeconds = 0;
    double longestGapMs = 0;
    double longestEventMs = 0;
    double longestPaintMs = 0;
    int paints = 0;
    bool atEnd = false;
    bool correct = false;
};

// Counts the frames that paint the list (its viewport or anything in it: a bubble that covers the
// viewport paints without it) and times each until the frame is out.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *viewport)
        : _viewport(viewport)
    {
        qApp->installEventFilter(this);
    }

    int paints = 0;
    double longestMs = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !_timing && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget == _viewport || _viewport->isAncestorOf(widget)) {
                ++paints;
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
    QWidget *_viewport;
    bool _timing = false;
    QElapsedTimer _since;
};

// The 1 ms ticker that finds the longest frame.
class FrameTicker
{
public:
    FrameTicker()
    {
        _timer.setTimerType(Qt::PreciseTimer);
        _timer.setInterval(1);
        QObject::connect(&_timer, &QTimer::timeout, &_timer, [this] {
            longestGapMs = std::max(longestGapMs, double(_sinceTick.nsecsElapsed()) / 1e6);
            _sinceTick.start();
        });
    }

    void start()
    {
        longestGapMs = 0;
        _sinceTick.start();
        _timer.start();
    }
    void stop() { _timer.stop(); }

    double longestGapMs = 0;

private:
    QTimer _timer;
    QElapsedTimer _sinceTick;
};

Figures streamOnce(BenchApplication &app, const QString &expected)
{
    Figures figures;
    AppState state;
    HomeShell shell(state);
    shell.resize(1200, 800);
    shell.show();
    QCoreApplication::processEvents();
    MessageListView *list = shell.chatArea()->messageList();
    PaintWatch paints(list->viewport());
    FrameTicker ticker;

    bool done = false;
    QElapsedTimer wall;
    wall.start();
    ticker.start();
    app.resetLongestEvent();
    const double cpuBefore = threadCpuSeconds();
    sendBenchPrompt(&state, &done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    figures.cpuSeconds = threadCpuSeconds() - cpuBefore;
    figures.readerCpuSeconds = namedThreadCpuSeconds(QStringLiteral("stream reader"));
    figures.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    ticker.stop();
    figures.longestGapMs = ticker.longestGapMs;
    figures.longestEventMs = app.longestEventMs();
    figures.longestPaintMs = paints.longestMs;
    figures.paints = paints.paints;

    const MessageList messages = state.messages();
    figures.correct = !state.errorMessage() && messages->size() == 2 && messages->last().content == expected;
    const QScrollBar *bar = list->scrollBar();
    figures.atEnd = bar->value() == bar->maximum();
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenUnlessSet();
    BenchApplication app(argc, argv);
    prepareBenchApp(app, QStringLiteral("chat-stream"));
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;

    const QString onlyPace = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString reply = sampleStreamReply();
    const QStringList pieces = streamPieces(reply);
    const QString expected = AssistantContentSanitizer::sanitize(reply);

    QThread serverThread;
    serverThread.start();
    QObject serverContext;
    serverContext.moveToThread(&serverThread);
    std::unique_ptr<ScriptedHttpServer> server;
    QString origin;

    std::printf("chat_stream: %d delta events, %d bytes of UTF-8, whole home screen shown\n", streamEventCount,
        int(reply.toUtf8().size()));

    // What the 1 ms ticker and an idle event loop cost by themselves, over a few seconds.
    double idleShare = 0;
    {
        FrameTicker ticker;
        QElapsedTimer idleWall;
        idleWall.start();
        ticker.start();
        const double idleCpuBefore = threadCpuSeconds();
        while (idleWall.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        idleShare = 100.0 * (threadCpuSeconds() - idleCpuBefore) / (double(idleWall.nsecsElapsed()) / 1e9);
        std::printf("idle loop with the ticker: %.1f %% of the GUI thread\n", idleShare);
    }

    const Pace paces[] = { { "5ms", 5ms }, { "1ms", 1ms } };
    bool allCorrect = true;
    QList<QStringList> summary;
    for (const Pace &pace : paces) {
        if (!onlyPace.isEmpty() && onlyPace != QLatin1StringView(pace.name))
            continue;
        QMetaObject::invokeMethod(
            &serverContext,
            [&] {
                server = std::make_unique<ScriptedHttpServer>();
                server->route("POST", "/api/chat_stream.php", streamReplyOf(pieces, 1, pace.gap));
                server->route("GET", "/api/conversations.php",
                    ScriptedReply::json(200, R"({"conversations":[{"id":"c-1","title":"Bench"}]})"));
                server->route("GET", "/api/messages.php",
                    ScriptedReply::json(200,
                        toJsonBytes(Json { { "messages",
                            Json::array({ Json { { "id", "u" }, { "role", "user" }, { "content", "Write" } },
                                Json { { "id", "a" }, { "role", "assistant" }, { "content", toStd(reply) } } }) } })));
                origin = server->origin();
            },
            Qt::BlockingQueuedConnection);
        ApiConfig::overrideServiceOrigin(origin);

        std::printf("\n%-5s %4s %10s %10s %8s %12s %16s %16s %8s %13s %7s %8s %10s\n", "pace", "run", "cpu_ms",
            "wall_ms", "busy_%", "max_gap_ms", "longest_event_ms", "longest_paint_ms", "paints", "updates_per_s",
            "at_end", "correct", "reader_ms");
        QList<double> busy;
        QList<double> net;
        QList<double> gaps;
        QList<double> events;
        QList<double> updates;
        for (int run = 1; run <= runs; ++run) {
            const Figures figures = streamOnce(app, expected);
            allCorrect = allCorrect && figures.correct;
            const double busyShare = 100.0 * figures.cpuSeconds / figures.wallSeconds;
            const double perSecond = figures.paints / figures.wallSeconds;
            busy.append(busyShare);
            net.append(busyShare - idleShare);
            gaps.append(figures.longestGapMs);
            events.append(figures.longestEventMs);
            updates.append(perSecond);
            std::printf("%-5s %4d %10.1f %10.1f %8.1f %12.2f %16.2f %16.2f %8d %13.1f %7s %8s %10.0f\n", pace.name, run,
                figures.cpuSeconds * 1e3, figures.wallSeconds * 1e3, busyShare, figures.longestGapMs,
                figures.longestEventMs, figures.longestPaintMs, figures.paints, perSecond, figures.atEnd ? "yes" : "no",
                figures.correct ? "yes" : "NO", figures.readerCpuSeconds * 1e3);
        }
        const Spread busySpread = spreadOf(busy);
        const Spread netSpread = spreadOf(net);
        const Spread gapSpread = spreadOf(gaps);
        const Spread eventSpread = spreadOf(events);
        const Spread updateSpread = spreadOf(updates, false);
        summary.append({ QString::fromLatin1(pace.name), QString::number(busySpread.median, 'f', 1),
            QString::number(busySpread.worst, 'f', 1), QString::number(netSpread.median, 'f', 1),
            QString::number(netSpread.worst, 'f', 1), QString::number(gapSpread.median, 'f', 1),
            QString::number(gapSpread.worst, 'f', 1), QString::number(eventSpread.median, 'f', 1),
            QString::number(eventSpread.worst, 'f', 1), QString::number(updateSpread.median, 'f', 1),
            QString::number(updateSpread.worst, 'f', 1) });
        QMetaObject::invokeMethod(
            &serverContext, [&] { server.reset(); }, Qt::BlockingQueuedConnection);
    }

    std::printf("\n%-5s %13s %12s %12s %11s %17s %16s %23s %22s %16s %15s\n", "pace", "busy_%_median", "busy_%_worst",
        "net_%_median", "net_%_worst", "max_gap_ms_median", "max_gap_ms_worst", "longest_event_ms_median",
        "longest_event_ms_worst", "updates/s_median", "updates/s_worst");
    for (const QStringList &row : summary) {
        std::printf("%-5s %13s %12s %12s %11s %17s %16s %23s %22s %16s %15s\n", qPrintable(row[0]), qPrintable(row[1]),
            qPrintable(row[2]), qPrintable(row[3]), qPrintable(row[4]), qPrintable(row[5]), qPrintable(row[6]),
            qPrintable(row[7]), qPrintable(row[8]), qPrintable(row[9]), qPrintable(row[10]));
    }
    std::printf("budget: GUI thread <= 5 %% busy net of the ticker, no frame > 25 ms, >= 20 updates per second\n");

    serverThread.quit();
    serverThread.wait();
    return allCorrect ? 0 : 1;
}
