// Opens a conversation of 1,000 mixed messages (Persian and English prose, tables, code, generated
// images, prompts with attachments) in a message list shown in a window, and prints:
//   - the time from the announcement that the conversation has loaded until its first frame is out
//     (the list's update, the bubbles it builds and the paint);
//   - the resident memory of the process before the conversation, at its first frame, and once every
//     row has been measured in idle time, with the time that idle measuring took;
//   - how many bubbles were built for the first frame.
// The scripted service runs in a thread of its own.

#include "bench_app.h"
#include "config/api_config.h"
#include "conversation_fixture.h"
#include "core/json/json.h"
#include "core/storage/memory_secure_store.h"
#include "core/theme/zelko_theme.h"
#include "providers/app_state.h"
#include "support/scripted_http_server.h"
#include "widgets/chat/message_list_view.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace zelko;
using namespace zelko::testing;
using namespace zelko::bench;

namespace {

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

QByteArray png(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x88, 0xaa));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QCoro::Task<void> open(AppState *state, bool *done)
{
    co_await state->openConversation(QStringLiteral("c-1"));
    *done = true;
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenUnlessSet();
    BenchApplication app(argc, argv);
    prepareBenchApp(app, QStringLiteral("chat-open"));

    const QByteArray body = conversationJson();
    const QByteArray image = png(512);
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
            server->route("GET", "/api/messages.php", ScriptedReply::json(200, body));
            server->route("GET", "/api/generated_image.php", ScriptedReply::text(200, image, "image/png"));
            server->route("GET", "/api/attachment.php", ScriptedReply::text(200, png(300), "image/png"));
            origin = server->origin();
        },
        Qt::BlockingQueuedConnection);
    ApiConfig::overrideServiceOrigin(origin);

    std::printf(
        "chat_open: %d messages, %lld bytes of JSON\n", conversationMessageCount, static_cast<long long>(body.size()));
    std::printf("%4s %14s %10s %12s %14s %12s %14s\n", "run", "first_frame_ms", "bubbles", "rss_before",
        "rss_first_frame", "refine_ms", "rss_refined");
    for (int run = 1; run <= 3; ++run) {
        AppState state;
        QWidget window;
        window.resize(900, 800);
        auto *list = new MessageListView(state, &window);
        list->setGeometry(window.rect());
        window.show();
        QCoreApplication::processEvents();
        FrameWatch watch(list->viewport());
        const double before = residentMegabytes();
        // The clock starts when the loaded conversation is announced; the list hears it next.
        QObject::connect(&state, &AppState::changed, &watch, [&] {
            if (!state.isLoadingConversation() && !state.messages()->isEmpty() && !watch.since.isValid()) {
                watch.since.start();
                watch.armed = true;
            }
        });
        bool loaded = false;
        open(&state, &loaded);
        while (!watch.done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double atFirstFrame = residentMegabytes();
        const int bubbles = list->builtBubbleCount();
        QElapsedTimer refine;
        refine.start();
        while (!list->isRefined() || !loaded)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double refineMs = double(refine.nsecsElapsed()) / 1e6;
        std::printf("%4d %14.1f %10d %12.1f %14.1f %12.1f %14.1f\n", run, watch.milliseconds, bubbles, before,
            atFirstFrame, refineMs, residentMegabytes());
    }
    std::printf("budget: first frame <= 100 ms; whole client <= 120 MB with it open\n");

    QMetaObject::invokeMethod(
        &serverContext, [&] { server.reset(); }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
