/*
 * Destroys an AppState while one of eight kinds of unawaited work is still running and checks that
 * the work ends without touching it. Each row starts its operation against a scripted server whose
 * session POST, settings, messages and second config replies are held back 300 ms. The state is
 * then reset partway through, and the test waits 700 ms so the held replies arrive after
 * destruction. A started task must also settle within 2 s. slowPackage stands in for the
 * installed-version reader so that start-up is still waiting when the state goes.
 */
#include "core/async/sleep_for.h"
#include "providers/app_state.h"
#include "providers/state_fixture.h"

#include <QTest>

using namespace zelko;
using namespace zelko::testing;
using namespace std::chrono_literals;

namespace {

const QByteArray sessionPath = "/api/mobile/session.php";
const QByteArray settingsPath = "/api/settings.php";
const QByteArray conversationsPath = "/api/conversations.php";
const QByteArray messagesPath = "/api/messages.php";
const QByteArray streamPath = "/api/chat_stream.php";
const QByteArray configPath = "/api/mobile/app_config.php";

// Sleeping 150 ms keeps bootstrap waiting on the version when the state is reset at 50 ms.
QCoro::Task<InstalledVersion> slowPackage()
{
    co_await sleepFor(150ms);
    co_return InstalledVersion { QStringLiteral("2.0.0"), QStringLiteral("5") };
}

} // namespace

// Work started without waiting (start-up, the warm-up, the background logout, polls, replies) may
// outlive the state. When the state is destroyed in the middle, every such operation must end at its
// next step without touching it; under the address sanitizer a touch is a failure.
class TestAppStateLifetime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stateDestroyedMidOperation_data()
    {
        QTest::addColumn<QString>("operation");

        QTest::newRow("start-up reading the version") << "bootstrap";
        QTest::newRow("warm-up loading the settings") << "warm-up";
        QTest::newRow("background logout") << "logout";
        QTest::newRow("polling tick") << "poll";
        QTest::newRow("reply streaming") << "stream";
        QTest::newRow("reply waiting for the list") << "conversation event";
        QTest::newRow("reply compared with the stored copy") << "sync";
        QTest::newRow("conversation loading") << "open";
    }

    void stateDestroyedMidOperation()
    {
        QFETCH(QString, operation);
        ScriptedHttpServer server;
        server.route("GET", sessionPath, ScriptedReply::json(200, activeSession()));
        server.route("POST", sessionPath, ScriptedReply::json(200, R"({"ok":true})").delayHead(300ms));
        server.route("GET", settingsPath, ScriptedReply::json(200, R"({"locale":"en"})").delayHead(300ms));
        // The list is delayed only in the conversation event row, so that row's reply is still
        // waiting for the list when the state is destroyed.
        server.route("GET", conversationsPath,
            ScriptedReply::json(200, R"({"conversations":[]})")
                .delayHead(operation == u"conversation event" ? 300ms : 0ms));
        server.route("GET", messagesPath, ScriptedReply::json(200, R"({"messages":[]})").delayHead(300ms));
        // Two config routes: the second is held back 300 ms, leaving the polling tick's fetch in
        // flight for the poll row.
        server.route("GET", configPath, ScriptedReply::json(200, R"({"refresh_seconds":60})"));
        server.route("GET", configPath, ScriptedReply::json(200, R"({"refresh_seconds":60})").delayHead(300ms));
        // The stream row sends one delta and then stalls, so the reply is mid-stream; the other
        // rows get a conversation event followed by a delta.
        server.route("POST", streamPath,
            operation == u"stream"
                ? ScriptedReply::eventStream({ sseEvent("delta", R"({"content":"partial"})") }).stall()
                : ScriptedReply::eventStream({ sseEvent("conversation", R"({"id":"c-1","title":"T"})"),
                    sseEvent("delta", R"({"content":"done"})") }));
        StateScope scope(server.origin());
        scope.storeToken(QStringLiteral("t-1"));
        AppStateOptions options = fastOptions();
        options.installedVersion = &slowPackage;
        // A 1 ms poll second makes polling ticks come almost at once, so the poll row reaches a
        // tick within its 120 ms wait.
        options.timings.pollSecond = 1ms;
        auto state = std::make_unique<AppState>(options);
        AnnouncementLog log(*state);

        std::optional<QCoro::Task<void>> started;
        if (operation == u"bootstrap") {
            started = state->bootstrap();
            QTest::qWait(50);
        } else if (operation == u"warm-up") {
            // The warm-up row rebuilds the state with the real version reader, so bootstrap
            // finishes and only the warm-up's settings fetch is still pending.
            options.installedVersion = &readInstalledVersion;
            state = std::make_unique<AppState>(options);
            ZELKO_AWAIT_VOID(state->bootstrap());
            QTest::qWait(100); // the warm-up waits for the settings now
        } else if (operation == u"logout") {
            ZELKO_AWAIT_VOID(state->logout());
            QTest::qWait(50);
        } else if (operation == u"poll") {
            ZELKO_AWAIT_VOID(state->refreshRemoteConfig(true));
            QTest::qWait(120); // the tick's fetch is on its way
        } else if (operation == u"stream" || operation == u"conversation event" || operation == u"sync") {
            started = state->sendPrompt(QStringLiteral("Hi"));
            QTest::qWait(150);
            // Sending must still be under way after 150 ms, or the reset would not hit the reply
            // in flight.
            QVERIFY(state->isSending());
        } else {
            started = state->openConversation(QStringLiteral("c-1"));
            QTest::qWait(50);
        }

        state.reset();
        // 700 ms exceeds every 300 ms delay, so each held reply reaches its continuation after the
        // state is gone.
        QTest::qWait(700);
        if (started)
            QVERIFY(settle(std::move(*started), 2s).finished);
    }
};

QTEST_MAIN(TestAppStateLifetime)
#include "tst_app_state_lifetime.moc"
