// Streams a 64 KiB reply as 4,000 delta events from a loopback server through AppState, with a
// listener that reads the messages on every announcement as a view would, and prints:
//   - the GUI thread's CPU time over the whole send (CLOCK_THREAD_CPUTIME_ID of the main thread,
//     from the call of sendPrompt until it completes: reading the stream, cleaning the text, the
//     listener, the list refresh and the comparison with the stored copy);
//   - the longest stall of the event loop: the largest gap between two ticks of a 1 ms precise
//     timer during the send;
//   - the wall time, the GUI thread's share of it, and the number of announcements.
// The server runs in a thread of its own so its work is not counted as the GUI thread's.
//
// Two arrival patterns: "paced" sends 40 events every 10 ms (a fast model behind a real network),
// "burst" sends the whole reply at once (the worst case for stalls).

#include "config/api_config.h"
#include "core/storage/memory_secure_store.h"
#include "core/storage/token_storage.h"
#include "core/text/assistant_content_sanitizer.h"
#include "providers/app_state.h"
#include "stream_reply_fixture.h"
#include "support/scripted_http_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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

struct Figures
{
    double cpuSeconds = 0;
    double wallSeconds = 0;
    double longestGapMs = 0;
    int announcements = 0;
    bool correct = false;
};

Figures runOnce(const QString &expected)
{
    Figures figures;
    AppState state;
    QObject::connect(&state, &AppState::changed, &state, [&] {
        ++figures.announcements;
        const MessageList messages = state.messages();
        if (!messages->isEmpty())
            (void)messages->last().content.size();
    });

    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        figures.longestGapMs = std::max(figures.longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.start();
    });

    bool done = false;
    QElapsedTimer wall;
    wall.start();
    sinceTick.start();
    ticker.start();
    const double cpuBefore = threadCpuSeconds();
    sendBenchPrompt(&state, &done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    figures.cpuSeconds = threadCpuSeconds() - cpuBefore;
    figures.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    ticker.stop();

    const MessageList messages = state.messages();
    figures.correct = !state.errorMessage() && messages->size() == 2 && messages->last().content == expected;
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("zelko-bench"));
    QCoreApplication::setApplicationName(QStringLiteral("state-stream"));
    SecureStore::setInstance(std::make_shared<MemorySecureStore>());

    const QString reply = sampleStreamReply();
    const QStringList pieces = streamPieces(reply);
    const QString expected = AssistantContentSanitizer::sanitize(reply);

    QThread serverThread;
    serverThread.start();
    QObject serverContext;
    serverContext.moveToThread(&serverThread);
    std::unique_ptr<ScriptedHttpServer> server;
    QString origin;

    struct Pattern
    {
        const char *name;
        int eventsPerWrite;
        std::chrono::milliseconds gap;
    };
    const Pattern patterns[] = { { "paced", 40, 10ms }, { "burst", streamEventCount, 0ms } };

    std::printf("state_stream: %d delta events, %d bytes of UTF-8, sanitized %lld characters\n", streamEventCount,
        int(reply.toUtf8().size()), static_cast<long long>(expected.size()));
    std::printf("%-6s %4s %10s %10s %9s %13s %14s %8s\n", "arrival", "run", "cpu_ms", "wall_ms", "busy_%", "max_gap_ms",
        "announcements", "correct");
    bool allCorrect = true;
    for (const Pattern &pattern : patterns) {
        QMetaObject::invokeMethod(
            &serverContext,
            [&] {
                server = std::make_unique<ScriptedHttpServer>();
                server->route(
                    "POST", "/api/chat_stream.php", streamReplyOf(pieces, pattern.eventsPerWrite, pattern.gap));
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

        for (int run = 1; run <= 3; ++run) {
            const Figures figures = runOnce(expected);
            allCorrect = allCorrect && figures.correct;
            std::printf("%-7s %4d %10.1f %10.1f %9.1f %13.2f %14d %8s\n", pattern.name, run, figures.cpuSeconds * 1e3,
                figures.wallSeconds * 1e3, 100.0 * figures.cpuSeconds / figures.wallSeconds, figures.longestGapMs,
                figures.announcements, figures.correct ? "yes" : "NO");
        }
        QMetaObject::invokeMethod(
            &serverContext, [&] { server.reset(); }, Qt::BlockingQueuedConnection);
    }
    std::printf("budget: cpu <= 2000 ms per reply, max gap <= 16 ms\n");

    serverThread.quit();
    serverThread.wait();
    return allCorrect ? 0 : 1;
}
