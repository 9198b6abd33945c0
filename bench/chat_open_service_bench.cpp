// Opens a conversation of 1,000 mixed messages end to end, as the user meets it: the real local
// service (zelko-server, started here on loopback with a fresh database) holds the conversation, the
// whole home screen is shown, and the conversation is chosen the way the sidebar chooses it. Printed
// over several runs, with their median and worst:
//   - click to first frame: from choosing the conversation until the first frame that shows it is out
//     (the request, the service's answer, reading and converting the messages, the list's first paint);
//   - the longest frame (the largest gap between two ticks of a 1 ms precise timer) while the
//     conversation loads, up to its first frame, and after that one until every row has been measured
//     in idle time, with how long that took;
//   - the service's own answer: the time from sending the message-list request on a kept-alive
//     connection until its whole body has arrived, with nothing decoded.
// Each run opens its own copy of the conversation, so nothing of an earlier run is reused. The service
// runs as a child process, so its work is not counted as the GUI thread's.
//
//   QT_QPA_PLATFORM=offscreen chat_open_service_bench [runs]   (ZELKO_SERVER_BIN overrides the service)

#include "bench_app.h"
#include "config/api_config.h"
#include "conversation_fixture.h"
#include "core/storage/memory_secure_store.h"
#include "core/storage/token_storage.h"
#include "core/theme/zelko_theme.h"
#include "providers/app_state.h"
#include "run_spread.h"
#include "screens/home/chat_area.h"
#include "screens/home/home_shell.h"
#include "screens/home/state_actions.h"
#include "widgets/chat/message_list_view.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <qcoro/qcorotask.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <sqlite3.h>

using namespace zelko;
using namespace zelko::bench;

namespace {

constexpr int serviceRequests = 15;

// The service on a free loopback port with a database of its own.
class ServiceProcess
{
public:
    bool start()
    {
        QString program = qEnvironmentVariable("ZELKO_SERVER_BIN");
        if (program.isEmpty())
            program = QStringLiteral(ZELKO_SERVER_BINARY);
        _process.setStandardErrorFile(QProcess::nullDevice());
        _process.start(program,
            { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"), databasePath(),
                QStringLiteral("--data-dir"), _dir.filePath(QStringLiteral("data")), QStringLiteral("--config"),
                _dir.filePath(QStringLiteral("config.json")), QStringLiteral("--dev-code"), devCode() });
        if (!_process.waitForStarted(10000))
            return false;
        static const QRegularExpression ready(QStringLiteral("listening on (http://[^\\s]+)"));
        QByteArray output;
        while (_process.waitForReadyRead(10000)) {
            output += _process.readAllStandardOutput();
            if (const QRegularExpressionMatch match = ready.match(QString::fromUtf8(output)); match.hasMatch()) {
                origin = match.captured(1);
                // Sign-in codes keep coming on standard output; they are dropped as they arrive.
                QObject::connect(&_process, &QProcess::readyReadStandardOutput, &_process,
                    [this] { _process.readAllStandardOutput(); });
                return true;
            }
        }
        return false;
    }

    ~ServiceProcess()
    {
        _process.terminate();
        if (!_process.waitForFinished(5000))
            _process.kill();
    }

    QString databasePath() const { return _dir.filePath(QStringLiteral("zelko.sqlite")); }
    static QString devCode() { return QStringLiteral("12345"); }

    QString origin;

private:
    QTemporaryDir _dir;
    QProcess _process;
};

bool execute(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Writes the conversation straight into the service's database, as years of use would have left it;
// returns its id.
std::optional<qint64> seedConversation(const QString &databasePath)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(databasePath.toUtf8().constData(), &db) != SQLITE_OK)
        return std::nullopt;
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> owner(db, &sqlite3_close);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT id FROM users LIMIT 1", -1, &statement, nullptr);
    const bool hasUser = sqlite3_step(statement) == SQLITE_ROW;
    const qint64 userId = hasUser ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    if (!hasUser || !execute(db, "BEGIN"))
        return std::nullopt;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    sqlite3_prepare_v2(
        db, "INSERT INTO conversations (user_id, title, updated_at) VALUES (?, ?, ?)", -1, &statement, nullptr);
    sqlite3_bind_int64(statement, 1, userId);
    sqlite3_bind_text(statement, 2, "A long conversation", -1, SQLITE_STATIC);
    sqlite3_bind_int64(statement, 3, now);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    const qint64 conversationId = sqlite3_last_insert_rowid(db);
    sqlite3_prepare_v2(db, "INSERT INTO messages (conversation_id, role, content, created_at) VALUES (?, ?, ?, ?)", -1,
        &statement, nullptr);
    for (int i = 0; i < conversationMessageCount; ++i) {
        const bool user = i % 2 == 0;
        const QByteArray content = (user ? conversationPrompt(i) : conversationReply(i)).toUtf8();
        sqlite3_bind_int64(statement, 1, conversationId);
        sqlite3_bind_text(statement, 2, user ? "user" : "assistant", -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 3, content.constData(), int(content.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(statement, 4, now - conversationMessageCount + i);
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    if (!execute(db, "COMMIT"))
        return std::nullopt;
    return conversationId;
}

// Milliseconds from sending the request until the whole body is in, and the body's size.
std::pair<double, qint64> timeServiceAnswer(QNetworkAccessManager &network, const QUrl &url, const QString &token)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : ApiConfig::clientHeaders(token))
        request.setRawHeader(name, value);
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *reply = network.get(request);
    while (!reply->isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const qint64 size = reply->readAll().size();
    reply->deleteLater();
    return { ms, size };
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenUnlessSet();
    BenchApplication app(argc, argv);
    prepareBenchApp(app, QStringLiteral("chat-open-service"));
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;

    ServiceProcess service;
    if (!service.start()) {
        std::printf("chat_open_service: the service did not start\n");
        return 1;
    }
    ApiConfig::overrideServiceOrigin(service.origin);

    AppState state;
    QCoro::waitFor(state.sendLoginCode(QStringLiteral("09121234567")));
    QCoro::waitFor(state.verifyLoginCode(ServiceProcess::devCode()));
    // One copy of the conversation per run, so that each run opens one the client has not seen.
    QStringList conversationIds;
    for (int run = 0; run < runs && state.isAuthenticated(); ++run) {
        if (const std::optional<qint64> seeded = seedConversation(service.databasePath()))
            conversationIds.append(QString::number(*seeded));
    }
    if (conversationIds.size() != runs) {
        std::printf("chat_open_service: could not sign in and seed the conversations\n");
        return 1;
    }
    QCoro::waitFor(state.refreshConversations());

    const std::optional<QString> token = QCoro::waitFor(TokenStorage().readToken());
    QUrl url(ApiConfig::apiBaseUrl() + QStringLiteral("messages.php"));
    url.setQuery(QUrlQuery { { QStringLiteral("conversation_id"), conversationIds.first() } });
    QNetworkAccessManager network;
    QList<double> serviceMs;
    qint64 bodySize = 0;
    for (int i = 0; i <= serviceRequests; ++i) {
        const auto [ms, size] = timeServiceAnswer(network, url, token.value_or(QString()));
        if (i > 0) // the first one also opens the connection
            serviceMs.append(ms);
        bodySize = size;
    }
    std::printf("chat_open_service: %d messages, %lld bytes of JSON from the service\n", conversationMessageCount,
        static_cast<long long>(bodySize));

    HomeShell shell(state);
    shell.resize(1200, 800);
    shell.show();
    QCoreApplication::processEvents();
    MessageListView *list = shell.chatArea()->messageList();

    double longestGapMs = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        longestGapMs = std::max(longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.start();
    });

    QList<double> firstFrames;
    QList<double> laterFrames;
    QList<double> framesBefore;
    QList<double> refines;
    std::printf("%4s %18s %20s %20s %12s %8s\n", "run", "click_to_frame_ms", "longest_frame_before",
        "longest_frame_after", "refine_ms", "shown");
    for (int run = 1; run <= runs; ++run) {
        QCoro::waitFor(state.startNewChat());
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

        FrameWatch watch(list->viewport());
        QMetaObject::Connection arming = QObject::connect(&state, &AppState::changed, &watch, [&] {
            if (!state.isLoadingConversation() && !state.messages()->isEmpty())
                watch.armed = true;
        });
        longestGapMs = 0;
        sinceTick.start();
        ticker.start();
        watch.since.start();
        StateActions::openConversation(state, conversationIds.at(run - 1));
        while (!watch.done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QObject::disconnect(arming);
        const double gapToFirstMs = longestGapMs;

        longestGapMs = 0;
        QElapsedTimer refine;
        refine.start();
        while (!list->isRefined())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ticker.stop();
        const double refineMs = double(refine.nsecsElapsed()) / 1e6;
        const bool shown = state.messages()->size() == conversationMessageCount;
        firstFrames.append(watch.milliseconds);
        laterFrames.append(longestGapMs);
        framesBefore.append(gapToFirstMs);
        refines.append(refineMs);
        std::printf("%4d %18.1f %20.1f %20.1f %12.1f %8s\n", run, watch.milliseconds, gapToFirstMs, longestGapMs,
            refineMs, shown ? "yes" : "NO");
    }

    const Spread first = spreadOf(firstFrames);
    const Spread later = spreadOf(laterFrames);
    const Spread before = spreadOf(framesBefore);
    const Spread refine = spreadOf(refines);
    const Spread answer = spreadOf(serviceMs);
    std::printf("\n%-28s %10s %10s\n", "", "median", "worst");
    std::printf("%-28s %10.1f %10.1f\n", "click to first frame (ms)", first.median, first.worst);
    std::printf("%-28s %10.1f %10.1f\n", "longest frame before (ms)", before.median, before.worst);
    std::printf("%-28s %10.1f %10.1f\n", "longest frame after (ms)", later.median, later.worst);
    std::printf("%-28s %10.1f %10.1f\n", "idle measuring (ms)", refine.median, refine.worst);
    std::printf("%-28s %10.1f %10.1f\n", "service answer (ms)", answer.median, answer.worst);
    std::printf("budget: click to first frame <= 100 ms, no later frame > 50 ms, service answer < 20 ms\n");
    return 0;
}
