/*
 * Checks how AppState sends chat prompts against a ScriptedHttpServer that records every request
 * it gets. init gives each test a new server and a StateScope over the server's origin. The state
 * is made lazily on first use, so the routes a test sets before that take the place of the
 * defaults. Most checks count requests to the stream path to tell whether a prompt went out, and
 * parse the body of the first such request to see what was asked for. cleanup destroys the state
 * before the scope and the server it depends on.
 */
#include "core/content/image_request_helper.h"
#include "providers/app_state.h"
#include "providers/expected_texts.h"
#include "providers/state_fixture.h"

#include <QSet>
#include <QTest>

#include <tuple>

using namespace zelko;
using namespace zelko::testing;
using namespace std::chrono_literals;

namespace {

// The endpoints the state calls. Only streamPath is counted, because a request there is what
// sending a prompt means.
const QByteArray streamPath = "/api/chat_stream.php";
const QByteArray messagesPath = "/api/messages.php";
const QByteArray conversationsPath = "/api/conversations.php";
const QByteArray sessionPath = "/api/mobile/session.php";
const QByteArray settingsPath = "/api/settings.php";
const QByteArray configPath = "/api/mobile/app_config.php";

// On its own words this prompt counts as an image request; imageRequestSignedOutIsRefused asserts
// this through ImageRequestHelper::shouldRun.
const QString imagePrompt = QStringLiteral("generate an image of a red fox");

UserMessageAttachment attachment(const QString &id, const QString &name, const QString &kind)
{
    UserMessageAttachment file;
    file.id = id;
    file.name = name;
    file.kind = kind;
    // The URL is built from the id, so an empty id gives a URL ending in "id=".
    file.url = QStringLiteral("/api/attachment.php?id=") + id;
    file.size = 10;
    return file;
}

int streamRequests(const ScriptedHttpServer &server)
{
    // Zero means no prompt and no regenerate reached the server.
    return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
        [](const RecordedRequest &request) { return request.path == streamPath; }));
}

// Only the first stream request is parsed. With none at all the result is an empty Json, so
// value() lookups on it fall back to their defaults.
Json streamBody(const ScriptedHttpServer &server)
{
    for (const RecordedRequest &request : server.requests()) {
        if (request.path == streamPath)
            return parseJson(request.body);
    }
    return {};
}

} // namespace

class TestAppStateChat : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScriptedHttpServer> _server;
    std::unique_ptr<StateScope> _scope;
    std::unique_ptr<AppState> _state;
    // Keys are method, a space and path, for example "GET /api/messages.php"; state() uses them to
    // skip defaults the test already set.
    QSet<QByteArray> _routed;

    void route(const QByteArray &method, const QByteArray &path, ScriptedReply reply)
    {
        _routed.insert(method + ' ' + path);
        _server->route(method, path, std::move(reply));
    }

    // The state, made on first use; the routes the test left alone answer with an empty list, no
    // stored messages and a reply of one piece.
    AppState &state()
    {
        if (!_state) {
            // The stream default sends a single delta with "ok", so a send finishes with a
            // complete reply.
            const QList<std::tuple<QByteArray, QByteArray, ScriptedReply>> defaults {
                { "GET", conversationsPath, ScriptedReply::json(200, R"({"conversations":[]})") },
                { "GET", messagesPath, ScriptedReply::json(200, R"({"messages":[]})") },
                { "POST", streamPath, ScriptedReply::eventStream({ sseEvent("delta", R"({"content":"ok"})") }) },
            };
            for (const auto &[method, path, reply] : defaults) {
                if (!_routed.contains(method + ' ' + path))
                    route(method, path, reply);
            }
            // Made only after the defaults are in place, so any request it makes at start-up
            // already finds a route.
            _state = std::make_unique<AppState>(fastOptions());
        }
        return *_state;
    }

    // Signs the state in with the account's settings on `plan`.
    void signIn(const QByteArray &plan)
    {
        route("GET", sessionPath, ScriptedReply::json(200, activeSession()));
        // For example, plan "basic" gives the reply {"plan":"basic"}.
        route("GET", settingsPath, ScriptedReply::json(200, R"({"plan":")" + plan + R"("})"));
        // The token must be stored before refreshAccount, which reads it and checks it against the
        // session route.
        _scope->storeToken(QStringLiteral("t-1"));
        ZELKO_AWAIT_VOID(state().refreshAccount());
        QVERIFY(state().isAuthenticated());
    }

    void configure(const QByteArray &config)
    {
        route("GET", configPath, ScriptedReply::json(200, config));
        ZELKO_AWAIT_VOID(state().refreshRemoteConfig());
    }

private Q_SLOTS:
    void init()
    {
        // The server comes first because the scope needs its origin.
        _server = std::make_unique<ScriptedHttpServer>();
        _scope = std::make_unique<StateScope>(_server->origin());
    }

    void cleanup()
    {
        // The state goes first while the storage and server it uses still exist. _routed is
        // cleared so the next test gets the defaults again.
        _state.reset();
        _routed.clear();
        _scope.reset();
        _server.reset();
    }

    // Gives queued events and timers up to half a second to run before the test application exits.
    void cleanupTestCase() { QTest::qWait(500); }

    void blankPromptWithoutFilesDoesNothing()
    {
        AnnouncementLog log(state());
        ZELKO_AWAIT_VOID(state().sendPrompt(QStringLiteral(" \n\t ")));
        QCOMPARE(log.count(), 0);
        QVERIFY(state().messages()->isEmpty());
        // A prompt of only whitespace is dropped: nothing is announced, stored or requested.
        QCOMPARE(streamRequests(*_server), 0);
    }

    // With a file the prompt goes out even without words.
    void blankPromptWithFileIsSent()
    {
        ZELKO_AWAIT_VOID(state().sendPrompt(QStringLiteral("  "),
            { attachment(QStringLiteral("a-1"), QStringLiteral("notes.txt"), QStringLiteral("code")) }));
        QCOMPARE(streamRequests(*_server), 1);
        // The two spaces are trimmed away, so the request carries an empty message.
        QCOMPARE(streamBody(*_server).value("message", ""), std::string());
    }

    void requestCarriesModesAndFiles()
    {
        state().toggleMode(QStringLiteral("deep_analysis"));
        state().toggleMode(QStringLiteral("web_search"));
        const QList<UserMessageAttachment> files {
            attachment(QStringLiteral("a-1"), QStringLiteral("notes.txt"), QStringLiteral("code")),
            attachment(QString(), QStringLiteral("lost.txt"), QStringLiteral("code")),
            attachment(QStringLiteral("a-3"), QStringLiteral("data.csv"), QStringLiteral("code")),
        };
        ZELKO_AWAIT_VOID(state().sendPrompt(QStringLiteral(" Summarise "), files));

        // The prompt is sent trimmed. The file with an empty id is left out of attachment_ids,
        // leaving a-1 and a-3, and web_search stays false even though it was toggled.
        QCOMPARE(QString::fromUtf8(toJsonBytes(streamBody(*_server))),
            QStringLiteral(
                R"({"action":"send","conversation_id":"","message":"Summarise",)"
                R"("attachment_ids":["a-1","a-3"],"web_search":false,"deep_analysis":true,"programming":false})"));
        // The prompt is kept with its files, so its tiles can be drawn.
        QCOMPARE(state().messages()->first().content, UserMessageContent::encode(QStringLiteral("Summarise"), files));
    }

    void toggleMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("deepAnalysis");
        QTest::addColumn<bool>("programming");

        QTest::newRow("deep analysis") << "deep_analysis" << true << false;
        QTest::newRow("programming") << "programming" << false << true;
        // Toggling web_search changes nothing, the same as an unknown word.
        QTest::newRow("internet search is never on") << "web_search" << false << false;
        QTest::newRow("unknown word") << "poetry" << false << false;
    }

    void toggleMode()
    {
        QFETCH(QString, mode);
        QFETCH(bool, deepAnalysis);
        QFETCH(bool, programming);
        AnnouncementLog log(state());
        state().toggleMode(mode);
        // Even a toggle that changes no flag, such as "poetry", announces exactly once.
        QCOMPARE(log.count(), 1);
        QCOMPARE(state().deepAnalysisEnabled(), deepAnalysis);
        QCOMPARE(state().programmingEnabled(), programming);
        QVERIFY(!state().webSearchEnabled());
        // A second toggle of the same mode turns it back off.
        state().toggleMode(mode);
        QVERIFY(!state().deepAnalysisEnabled());
        QVERIFY(!state().programmingEnabled());
    }

    void switchedOffFeatures_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("withFile");
        // A null error means the prompt should be sent without an error showing.
        QTest::addColumn<QString>("error"); // null: the prompt is sent

        QTest::newRow("chat off") << QByteArray(R"({"features":{"chat":false}})") << false << expected::chatDisabled;
        QTest::newRow("attachments off, file given")
            << QByteArray(R"({"features":{"attachments":false}})") << true << expected::attachmentsDisabled;
        QTest::newRow("attachments off, no file")
            << QByteArray(R"({"features":{"attachments":false}})") << false << QString();
        // Hello is not an image request, so the image switch is never looked at.
        QTest::newRow("image generation off is not consulted")
            << QByteArray(R"({"features":{"image_generation":false}})") << false << QString();
    }

    void switchedOffFeatures()
    {
        QFETCH(QByteArray, config);
        QFETCH(bool, withFile);
        QFETCH(QString, error);
        configure(config);
        QList<UserMessageAttachment> files;
        if (withFile)
            files.append(attachment(QStringLiteral("a-1"), QStringLiteral("notes.txt"), QStringLiteral("code")));

        ZELKO_AWAIT_VOID(state().sendPrompt(QStringLiteral("Hello"), files));
        if (error.isNull()) {
            QCOMPARE(streamRequests(*_server), 1);
            QVERIFY(!state().errorMessage());
        } else {
            // When refused, the error shows but the prompt is neither added to the list nor sent.
            QCOMPARE(state().errorMessage(), std::optional<QString>(error));
            QVERIFY(state().messages()->isEmpty());
            QCOMPARE(streamRequests(*_server), 0);
        }
    }

    void chatOffInEnglish()
    {
        // The locale change is saved with a POST to settings, so that route has to answer before
        // English applies.
        route("POST", settingsPath, ScriptedReply::json(200, R"({"locale":"en"})"));
        ZELKO_AWAIT_VOID(state().setLocale(QStringLiteral("en")));
        configure(R"({"features":{"chat":false}})");
        ZELKO_AWAIT_VOID(state().sendPrompt(QStringLiteral("Hello")));
        QCOMPARE(state().errorMessage(), std::optional<QString>(QStringLiteral("Chat is temporarily unavailable.")));
    }

    void imageRequestSignedOutIsRefused()
    {
        // Checks the precondition that this prompt alone, with no image in context, counts as an
        // image request.
        QVERIFY(ImageRequestHelper::shouldRun(false, false, false, imagePrompt));
        ZELKO_AWAIT_VOID(state().sendPrompt(imagePrompt));
        QCOMPARE(state().errorMessage(), std::optional<QString>(expected::imageNeedsSignIn));
        QVERIFY(state().messages()->isEmpty());
        QCOMPARE(streamRequests(*_server), 0);
    }

    void imageRequestOnBasicPlanAnswersWithTheWallet_data()
    {
        QTest::addColumn<QByteArray>("plan"); // empty: the settings never loaded
        QTest::newRow("basic plan") << QByteArray("basic");
        QTest::newRow("no settings") << QByteArray();
    }

    void imageRequestOnBasicPlanAnswersWithTheWallet()
    {
        QFETCH(QByteArray, plan);
        // A 500 from settings leaves settings() empty while the session still signs in, and the
        // wallet reply is expected in that case too.
        if (plan.isEmpty()) {
            route("GET", sessionPath, ScriptedReply::json(200, activeSession()));
            route("GET", settingsPath, ScriptedReply::json(500, R"({"error":"down"})"));
            _scope->storeToken(QStringLiteral("t-1"));
            ZELKO_AWAIT_VOID(state().refreshAccount());
            QVERIFY(!state().settings());
        } else {
            signIn(plan);
        }
        AnnouncementLog log(state());

        ZELKO_AWAIT_VOID(state().sendPrompt(imagePrompt));
        // A single announcement covers both messages being added: the prompt, then a local
        // assistant reply holding the wallet text. Nothing is streamed and no error is set.
        QCOMPARE(log.count(), 1);
        QCOMPARE(streamRequests(*_server), 0);
        QVERIFY(!state().errorMessage());
        QVERIFY(!state().isSending());
        const MessageList messages = state().messages();
        QCOMPARE(messages->size(), 2);
        QCOMPARE(messages->at(0).content, imagePrompt);
        QCOMPARE(messages->at(1).role, QStringLiteral("assistant"));
        QVERIFY(messages->at(1).id.startsWith(QStringLiteral("local-assistant-")));
        QVERIFY(messages->at(1).content == expected::walletTooLowForImages);
        QVERIFY(!messages->at(1).isStreaming);
    }

    // The composer keeps its draft unless the prompt went out, so the state must say which.
    void submitPromptSaysWhetherItWasSent_data()
    {
        // Empty config keeps the default configuration; empty plan means the test never signs in.
        QTest::addColumn<QByteArray>("config"); // empty: the default configuration
        QTest::addColumn<QByteArray>("plan"); // empty: signed out
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<bool>("sent");

        const QString hello = QStringLiteral("Hello");
        QTest::newRow("chat off") << QByteArray(R"({"features":{"chat":false}})") << QByteArray() << hello << false
                                  << false;
        QTest::newRow("attachments off, file given")
            << QByteArray(R"({"features":{"attachments":false}})") << QByteArray() << hello << true << false;
        QTest::newRow("image signed out") << QByteArray() << QByteArray() << imagePrompt << false << false;
        QTest::newRow("image on the basic plan")
            << QByteArray() << QByteArray("basic") << imagePrompt << false << false;
        QTest::newRow("plain prompt") << QByteArray() << QByteArray() << hello << false << true;
        QTest::newRow("image on a paid plan") << QByteArray() << QByteArray("pro") << imagePrompt << false << true;
    }

    void submitPromptSaysWhetherItWasSent()
    {
        QFETCH(QByteArray, config);
        QFETCH(QByteArray, plan);
        QFETCH(QString, prompt);
        QFETCH(bool, withFile);
        QFETCH(bool, sent);
        if (!config.isEmpty())
            configure(config);
        if (!plan.isEmpty())
            signIn(plan);
        QList<UserMessageAttachment> files;
        if (withFile)
            files.append(attachment(QStringLiteral("a-1"), QStringLiteral("notes.txt"), QStringLiteral("code")));

        // submitPrompt reports at once whether the prompt went out. Only then is isSending already
        // true; QTRY then waits for the send to end before requests are counted.
        QCOMPARE(state().submitPrompt(prompt, files), sent);
        QCOMPARE(state().isSending(), sent);
        QTRY_VERIFY(!state().isSending());
        QCOMPARE(streamRequests(*_server), sent ? 1 : 0);
    }

    void imageRequestOnPaidPlanAsksForAnImage()
    {
        signIn("pro");
        ZELKO_AWAIT_VOID(state().sendPrompt(imagePrompt));
        // On a paid plan the image prompt goes to the stream with action "image" instead of a
        // local reply.
        QCOMPARE(streamBody(*_server).value("action", ""), std::string("image"));
    }

    // An image already in the conversation makes editing words an image request.
    void imageInTheConversationGivesContext()
    {
        // The only stored message is an assistant reply whose content lists an image, which later
        // gives the edit prompt image context.
        route("GET", messagesPath,
            ScriptedReply::json(200,
                toJsonBytes(Json { { "messages",
                    Json::array({ Json { { "id", "a-1" }, { "role", "assistant" },
                        { "content", R"({"images":[{"url":"/i.png"}]})" } } }) } })));
        // The route is set before signIn first builds the state, so state() does not install the
        // default empty message list.
        signIn("basic");
        ZELKO_AWAIT_VOID(state().openConversation(QStringLiteral("c-1")));
        const QString edit = QStringLiteral("make it blue");
        // "make it blue" counts as an image request only when the third flag is true, so it is the
        // open conversation's image that makes it one.
        QVERIFY(ImageRequestHelper::shouldRun(false, false, true, edit));
        QVERIFY(!ImageRequestHelper::shouldRun(false, false, false, edit));

        ZELKO_AWAIT_VOID(state().sendPrompt(edit));
        QCOMPARE(streamRequests(*_server), 0);
        QVERIFY(state().messages()->last().content == expected::walletTooLowForImages);
    }

    void sendingBlocksSendRegenerateAndNewChat()
    {
        // The pause keeps the first send running while the other calls are tried.
        route("POST", streamPath,
            ScriptedReply::eventStream(
                { sseEvent("conversation", R"({"id":"c-1"})"), sseEvent("delta", R"({"content":"slow"})") })
                .pause(400ms));
        // The task is held and not awaited yet; the wait ends once the conversation event has set
        // the active id.
        QCoro::Task<void> first = state().sendPrompt(QStringLiteral("One"));
        QTRY_VERIFY_WITH_TIMEOUT(state().activeConversationId().has_value(), 5000);
        QVERIFY(state().isSending());
        const MessageList during = state().messages();
        // Made after the first send started, so it counts only what the calls below announce.
        AnnouncementLog log(state());

        ZELKO_AWAIT_VOID(state().sendPrompt(QStringLiteral("Two")));
        ZELKO_AWAIT_VOID(state().regenerateResponse());
        ZELKO_AWAIT_VOID(state().startNewChat());
        // While a send runs, a second prompt, regenerate and new chat all return without an
        // announcement, a change of conversation or a new request.
        QCOMPARE(log.count(), 0);
        QCOMPARE(state().activeConversationId(), std::optional<QString>(QStringLiteral("c-1")));
        QCOMPARE(streamRequests(*_server), 1);

        ZELKO_AWAIT_VOID(std::move(first));
        // Once the first send finishes, the list holds just its prompt and its reply.
        QCOMPARE(state().messages()->size(), 2);
    }

    void regenerateNeedsAnOpenConversationEndingInAReply_data()
    {
        QTest::addColumn<QString>("conversation");
        QTest::addColumn<QByteArray>("messages");

        QTest::newRow("no open conversation") << QString() << QByteArray();
        QTest::newRow("last message is the user's")
            << "c-1" << QByteArray(R"({"messages":[{"id":"u-1","role":"user","content":"Hi"}]})");
        QTest::newRow("no messages") << "c-1" << QByteArray(R"({"messages":[]})");
    }

    void regenerateNeedsAnOpenConversationEndingInAReply()
    {
        QFETCH(QString, conversation);
        QFETCH(QByteArray, messages);
        // A null conversation means none is opened, so regenerate has nothing to work on.
        if (!conversation.isNull()) {
            route("GET", messagesPath, ScriptedReply::json(200, messages));
            ZELKO_AWAIT_VOID(state().openConversation(conversation));
        }
        AnnouncementLog log(state());
        ZELKO_AWAIT_VOID(state().regenerateResponse());
        QCOMPARE(log.count(), 0);
        QCOMPARE(streamRequests(*_server), 0);
    }

    void regenerateReplacesTheLastReply()
    {
        route("GET", messagesPath,
            ScriptedReply::json(200,
                R"({"messages":[{"id":"u-1","role":"user","content":"Hi"},{"id":"a-1","role":"assistant","content":"Old"}]})"));
        route("POST", streamPath, ScriptedReply::eventStream({ sseEvent("delta", R"({"content":"New"})") }));
        ZELKO_AWAIT_VOID(state().openConversation(QStringLiteral("c-1")));

        ZELKO_AWAIT_VOID(state().regenerateResponse());
        // Regenerate names the conversation and sends an empty message.
        QCOMPARE(QString::fromUtf8(toJsonBytes(streamBody(*_server))),
            QStringLiteral(R"({"action":"regenerate","conversation_id":"c-1","message":""})"));
        // The old reply "Old" is dropped and the streamed "New" takes its place, under a new local
        // id.
        QCOMPARE(contentsOf(state()), (QStringList { QStringLiteral("Hi"), QStringLiteral("New") }));
        QVERIFY(state().messages()->last().id.startsWith(QStringLiteral("local-assistant-")));
    }

    void startNewChatClearsTheOpenConversation()
    {
        route("GET", messagesPath,
            ScriptedReply::json(200, R"({"messages":[{"id":"u-1","role":"user","content":"Hi"}]})"));
        ZELKO_AWAIT_VOID(state().openConversation(QStringLiteral("c-1")));
        // Chat is switched off only to put an error on screen, so the test can see startNewChat
        // clear it.
        route("GET", configPath, ScriptedReply::json(200, R"({"features":{"chat":false}})"));
        ZELKO_AWAIT_VOID(state().refreshRemoteConfig());
        ZELKO_AWAIT_VOID(state().sendPrompt(QStringLiteral("Hello")));
        QVERIFY(state().errorMessage());

        // Clears the open conversation, its messages and the error.
        ZELKO_AWAIT_VOID(state().startNewChat());
        QVERIFY(!state().activeConversationId());
        QVERIFY(state().messages()->isEmpty());
        QVERIFY(!state().errorMessage());
    }

    void clearMessagesOnlyDismissesTheError()
    {
        configure(R"({"features":{"chat":false}})");
        ZELKO_AWAIT_VOID(state().sendPrompt(QStringLiteral("Hello")));
        QVERIFY(state().errorMessage());
        const MessageList before = state().messages();
        AnnouncementLog log(state());
        state().clearMessages();
        QVERIFY(!state().errorMessage());
        // The very same message list is still held, and only the error went away, with one
        // announcement.
        QCOMPARE(state().messages(), before);
        QCOMPARE(log.count(), 1);
    }
};

// QTEST_MAIN makes the application object that the state's network calls and event loop need. The
// .moc include is there because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestAppStateChat)
#include "tst_app_state_chat.moc"
