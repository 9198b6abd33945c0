/*
 * Exercises how AppState sends a prompt and turns the chat service's server-sent events into the
 * reply shown in the open conversation. ChatScript owns a ScriptedHttpServer and a StateScope, and
 * it builds the state on first use. At that moment it adds default list and stored-conversation
 * replies for any route the test left unset. The tests cover joining and cleaning text pieces,
 * image payloads, error events, dropped connections, stopping, and the length cap. They also cover
 * comparing an ended reply with the stored copy, and what becomes of a reply when its conversation
 * is deleted, left or logged out of.
 */
#include "core/content/plan_quota_helper.h"
#include "core/text/assistant_content_sanitizer.h"
#include "core/text/generated_image_content.h"
#include "providers/app_state.h"
#include "providers/expected_texts.h"
#include "providers/state_fixture.h"

#include <QSet>
#include <QTest>
#include <QTimer>

using namespace zelko;
using namespace zelko::testing;
using namespace std::chrono_literals;

namespace {

const QByteArray streamPath = "/api/chat_stream.php";
const QByteArray messagesPath = "/api/messages.php";
const QByteArray conversationsPath = "/api/conversations.php";
const QByteArray settingsPath = "/api/settings.php";

// Builds one delta event. The content is inserted into the JSON unescaped, so it must contain no
// quote or backslash.
QByteArray delta(const QByteArray &content)
{
    return sseEvent("delta", R"({"content":")" + content + R"("})");
}

// Counts recorded requests that match both method and path, so a GET and a POST to the same path
// are told apart.
int requestsTo(const ScriptedHttpServer &server, const QByteArray &method, const QByteArray &path)
{
    return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
        [&](const RecordedRequest &request) { return request.method == method && request.path == path; }));
}

// A chat service whose replies the test scripts. The list and the stored conversation the test
// leaves alone answer with an empty list and no messages.
class ChatScript
{
public:
    // scope is built from server's origin, so server must stay declared before scope, since
    // members are constructed in declaration order.
    ChatScript()
        : scope(server.origin())
    { }

    void route(const QByteArray &method, const QByteArray &path, ScriptedReply reply)
    {
        // The key joins method and path with one space, the form that state() looks up.
        _routed.insert(method + ' ' + path);
        server.route(method, path, std::move(reply));
    }

    // Routes one POST to the stream path. A second call adds a further reply, which a later send
    // or regenerate uses.
    void stream(const QList<QByteArray> &events) { route("POST", streamPath, ScriptedReply::eventStream(events)); }

    // The stored conversation, its last reply holding `content`.
    void stored(const QByteArray &content)
    {
        // The assistant entry carries id a-1 and a created_at; the reconciliation tests look for
        // both when the stored copy wins.
        const Json messages = Json::array({
            Json { { "id", "u-1" }, { "role", "user" }, { "content", "Hi" } },
            Json { { "id", "a-1" }, { "role", "assistant" }, { "content", content.toStdString() },
                { "created_at", "2024-05-01 10:00:00" } },
        });
        route("GET", messagesPath, ScriptedReply::json(200, toJsonBytes(Json { { "messages", messages } })));
    }

    // The state, made once the script is complete.
    AppState &state()
    {
        // Defaults are added only for routes the test has not set, and only on this first call.
        // Routes set later still reach the server, as useEnglish does.
        if (!_state) {
            if (!_routed.contains("GET " + conversationsPath))
                route("GET", conversationsPath, ScriptedReply::json(200, R"({"conversations":[]})"));
            if (!_routed.contains("GET " + messagesPath))
                route("GET", messagesPath, ScriptedReply::json(200, R"({"messages":[]})"));
            // options is read only here, so changes such as replyTextCap must be made before the
            // first state() call.
            _state = std::make_unique<AppState>(options);
        }
        return *_state;
    }

    ScriptedHttpServer server;
    StateScope scope;
    AppStateOptions options = fastOptions();

private:
    // Holds a "METHOD path" key for every route set through this script.
    QSet<QByteArray> _routed;
    std::unique_ptr<AppState> _state;
};

// The state in English, through the account's language.
void useEnglish(ChatScript &script, AppState &state)
{
    // A successful settings reply is routed first; settle then drives setLocale.
    script.route("POST", settingsPath, ScriptedReply::json(200, R"({"locale":"en"})"));
    settle(state.setLocale(QStringLiteral("en")));
}

} // namespace

class TestAppStateReply : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Spins the event loop for half a second after the last test, so queued work runs before the
    // process ends.
    void cleanupTestCase() { QTest::qWait(500); }

    void fullReplyEndsWithListRefreshed()
    {
        ChatScript script;
        // First list answer, for the refreshConversations call below; c-9 sits in folder f-1.
        script.route("GET", conversationsPath,
            ScriptedReply::json(200, R"({"conversations":[{"id":"c-9","title":"Older","folder_id":"f-1"}]})"));
        // Second list answer, for the reload the conversation event starts, with c-1 on top.
        script.route("GET", conversationsPath,
            ScriptedReply::json(200, R"({"conversations":[{"id":"c-1","title":"Greeting"},{"id":"c-9"}]})"));
        // The event's title carries spaces; the entry placed on top shows it trimmed to Greeting.
        script.stream({ sseEvent("conversation", R"({"id":"c-1","title":"  Greeting "})"), delta("Hel"), delta("lo"),
            sseEvent("done", "{}") });
        script.stored("Hello");
        AppState &state = script.state();
        ZELKO_AWAIT_VOID(state.refreshConversations());
        QStringList topTitles;
        QList<bool> sending;
        // Records the top entry's title and the sending flag at every announcement, so the order
        // of changes during the reply can be checked afterwards.
        AnnouncementLog log(state, [&] {
            topTitles.append(state.conversations()->isEmpty() ? QString() : state.conversations()->first().title);
            sending.append(state.isSending());
        });

        // The prompt is trimmed before it is shown, so the user message reads Hi.
        ZELKO_AWAIT_VOID(state.sendPrompt(QStringLiteral("  Hi ")));
        QCOMPARE(state.activeConversationId(), std::optional<QString>(QStringLiteral("c-1")));
        const MessageList messages = state.messages();
        QCOMPARE(messages->size(), 2);
        QCOMPARE(messages->at(0).role, QStringLiteral("user"));
        QCOMPARE(messages->at(0).content, QStringLiteral("Hi"));
        QVERIFY(messages->at(0).id.startsWith(QStringLiteral("local-user-")));
        QCOMPARE(messages->at(1).content, QStringLiteral("Hello"));
        QVERIFY(!messages->at(1).isStreaming);
        // The stored copy is no longer than what streamed: the local reply stays.
        QVERIFY(messages->at(1).id.startsWith(QStringLiteral("local-assistant-")));
        QVERIFY(!state.isSending());
        QVERIFY(!state.errorMessage());

        // The event put the conversation on top at once, under its title and former folder.
        QVERIFY(topTitles.contains(QStringLiteral("Greeting")));
        QCOMPARE(state.conversations()->first().id, QStringLiteral("c-1"));
        QCOMPARE(state.conversations()->size(), 2);
        // Once for the event, once after the reply.
        QCOMPARE(requestsTo(script.server, "GET", conversationsPath), 3);
        QCOMPARE(sending.first(), true);
        QCOMPARE(sending.last(), false);
    }

    // The event's entry keeps the folder of the entry it replaces until the list arrives.
    void conversationEventKeepsTheFolder()
    {
        ChatScript script;
        script.route("GET", conversationsPath,
            ScriptedReply::json(200, R"({"conversations":[{"id":"c-1","title":"Old","folder_id":"f-1"}]})"));
        // The reload started by the conversation event fails.
        script.route("GET", conversationsPath, ScriptedReply::json(500, R"({"error":"list down"})"));
        // There is no done event; the stream simply ends after one piece.
        script.stream({ sseEvent("conversation", R"({"id":"c-1","title":"New"})"), delta("x") });
        AppState &state = script.state();
        ZELKO_AWAIT_VOID(state.refreshConversations());

        ZELKO_AWAIT_VOID(state.sendPrompt(QStringLiteral("Hi")));
        // The refresh after the event failed: the reply ends with that failure.
        QCOMPARE(state.errorMessage(), std::optional<QString>(QStringLiteral("list down")));
        QCOMPARE(state.conversations()->size(), 1);
        QCOMPARE(state.conversations()->first().title, QStringLiteral("New"));
        QCOMPARE(state.conversations()->first().folderId, std::optional<QString>(QStringLiteral("f-1")));
        // The streamed x is gone as well. The default stored conversation holds no reply to keep
        // it, as in the reconciliation rows where the stored copy is empty or missing.
        QCOMPARE(contentsOf(state), QStringList { QStringLiteral("Hi") });
    }

    void streamedText_data()
    {
        QTest::addColumn<QList<QByteArray>>("events");
        QTest::addColumn<QString>("final");

        QTest::newRow("pieces join") << QList<QByteArray> { delta("a"), delta("b"), delta("c") } << "abc";
        // A delta with replace set to true discards what came before and starts again from its own
        // content.
        QTest::newRow("replace starts again") << QList<QByteArray> { delta("draft"),
            sseEvent("delta", R"({"content":"Fresh","replace":true})"), delta(" text") }
                                              << "Fresh text";
        // replace given as the string "true" is not the boolean, so the content is appended.
        QTest::newRow("replace only when exactly true")
            << QList<QByteArray> { delta("a"), sseEvent("delta", R"({"content":"b","replace":"true"})") } << "ab";
        QTest::newRow("missing content adds nothing")
            << QList<QByteArray> { delta("a"), sseEvent("delta", R"({"replace":false})"), delta("b") } << "ab";
        // The done event's assistant_content, trimmed, takes the place of the streamed text.
        QTest::newRow("done text wins") << QList<QByteArray> { delta("streamed"),
            sseEvent("done", R"({"assistant_content":"  Final words "})") }
                                        << "Final words";
        QTest::newRow("blank done text keeps the stream")
            << QList<QByteArray> { delta("streamed"), sseEvent("done", R"({"assistant_content":"  "})") } << "streamed";
        // Only delta events add text; an event named message is ignored even though it carries
        // content, just like ping.
        QTest::newRow("unknown events ignored")
            << QList<QByteArray> { delta("a"), sseEvent("ping", "{}"), sseEvent("message", R"({"content":"x"})") }
            << "a";
    }

    void streamedText()
    {
        QFETCH(QList<QByteArray>, events);
        QFETCH(QString, final);
        ChatScript script;
        script.stream(events);
        AppState &state = script.state();

        ZELKO_AWAIT_VOID(state.sendPrompt(QStringLiteral("Hi")));
        QCOMPARE(contentsOf(state), (QStringList { QStringLiteral("Hi"), final }));
        QVERIFY(!state.messages()->last().isStreaming);
    }

    // Whatever reads the messages while the reply grows sees the cleaned text received so far: no
    // thought of the model, and never half a tag.
    void thoughtsStayHiddenWhileStreaming()
    {
        ChatScript script;
        // The opening tag arrives split across two pieces and the thought across three. No read
        // may show the half tag or any of the thought before the rest arrives.
        script.stream({ delta("<thi"), delta("nk>planning the answer"), delta(" more</think>"), delta("The answer"),
            delta(" is 42.") });
        AppState &state = script.state();
        QStringList seen;
        AnnouncementLog log(state, [&] {
            const MessageList messages = state.messages();
            // Reads only once the reply exists beside the prompt.
            if (messages->size() == 2)
                seen.append(messages->last().content);
        });

        ZELKO_AWAIT_VOID(state.sendPrompt(QStringLiteral("Hi")));
        QVERIFY(!seen.isEmpty());
        for (const QString &content : seen) {
            QVERIFY2(!content.contains(QStringLiteral("plan")), qPrintable(content));
            QVERIFY2(!content.contains(QLatin1Char('<')), qPrintable(content));
        }
        QCOMPARE(state.messages()->last().content, QStringLiteral("The answer is 42."));
    }

    // Every read in the middle of the stream gives exactly the cleaned text of what had arrived.
    void everyReadSeesTheCleanedText()
    {
        ChatScript script;
        ScriptedReply reply = ScriptedReply::eventStream({});
        QString raw;
        QSet<QString> cleanedPrefixes { QString() };
        // Forty pieces, each followed by a 3 ms pause. Pieces 3, 10, 17, 24, 31 and 38 are whole
        // think blocks; the rest are words such as w0.
        for (int i = 0; i < 40; ++i) {
            const QByteArray piece = i % 7 == 3 ? QByteArray("<think>x</think>") : "w" + QByteArray::number(i) + " ";
            reply.piece(delta(piece)).pause(3ms);
            raw += QString::fromUtf8(piece);
            // Collects the cleaned text of every prefix that ends on a piece boundary, plus the
            // empty text before any piece; each read must match one of these exactly.
            cleanedPrefixes.insert(AssistantContentSanitizer::sanitize(raw));
        }
        script.route("POST", streamPath, reply);
        AppState &state = script.state();
        int checked = 0;
        QTimer reader;
        // Reads the state every millisecond from the event loop while the reply is being received.
        QObject::connect(&reader, &QTimer::timeout, &state, [&] {
            const MessageList messages = state.messages();
            // Skips reads made before the reply appears and after it stops streaming.
            if (messages->size() != 2 || !messages->last().isStreaming)
                return;
            ++checked;
            QVERIFY2(cleanedPrefixes.contains(messages->last().content), qPrintable(messages->last().content));
        });
        reader.start(1);

        ZELKO_AWAIT_VOID(state.sendPrompt(QStringLiteral("Hi")));
        QVERIFY(checked > 0);
        QCOMPARE(state.messages()->last().content, AssistantContentSanitizer::sanitize(raw));
    }

    // A burst of pieces is announced about once per frame, not once per piece; other changes are
    // announced at once.
    void streamedPiecesAreAnnouncedOncePerFrame()
    {
        ChatScript script;
        // All 300 delta events go into a single piece, so they reach the client together.
        QByteArray burst;
        for (int i = 0; i < 300; ++i)
            burst += delta("x");
        script.stream({ burst, sseEvent("done", "{}") });
        AppState &state = script.state();
        AnnouncementLog log(state);

        ZELKO_AWAIT_VOID(state.sendPrompt(QStringLiteral("Hi")));
        // Every piece still lands: 300 x in order.
        QCOMPARE(state.messages()->last().content, QString(300, QLatin1Char('x')));
        // 300 pieces with fewer than 30 announcements shows the pieces were announced in batches.
        QVERIFY2(log.count() < 30, QByteArray::number(log.count()).constData());
    }

    void imageThenDeltaTurnsBackToText()
    {
        ChatScript script;
        const QByteArray image = R"({"prompt":"a cat","images":[{"url":"/img/cat.png"}]})";
        // The image event, then a 150 ms pause, so the announcements can see the image before the
        // text piece arrives.
        script.route("POST", streamPath,
            ScriptedReply::eventStream({ sseEvent("image", image) }).pause(150ms).piece(delta("Here it is")));
        AppState &state = script.state();
        QList<QPair<QString, bool>> seen;
        AnnouncementLog log(state, [&] {
            const MessageList messages = state.messages();
            if (messages->size() == 2)
                seen.append({ messages->last().content, messages->last().isStreaming });
        });

        ZELKO_AWAIT_VOID(state.sendPrompt(QStringLiteral("Hi")));
        // The image payload as shown: the event data with a __zelko_type marker appended.
        const QString payload = QStringLiteral(
            R"({"prompt":"a cat","images":[{"url":"/img/cat.png"}],"__zelko_type":"generated_image"})");
        // With usable images the image shows at once as finished.
        QVERIFY(seen.contains(qMakePair(payload, false)));
        // The later delta replaces the image rather than adding to it.
        QCOMPARE(state.messages()->last().content, QStringLiteral("Here it is"));
    }

    // A marked payload without usable images is no image yet: the reply is still coming.
    void imageWithoutImagesStillStreams()
    {
        ChatScript script;
        script.route(
            "POST", streamPath, ScriptedReply::eventStream({ sseEvent("image", R"({"images":[]})") }).pause(150ms));
        AppState &state = script.state();
        QList<QPair<QString, bool>> seen;
        AnnouncementLog log(state, [&] {
            const MessageList messages = state.messages();
            if (messages->size() == 2)
                seen.append({ messages->last().content, messages->last().isStreaming });
        });

        ZELKO_AWAIT_VOID(state.sendPrompt(QStringLiteral("Hi")));
        const QString payload = QStringLiteral(R"({"images":[],"__zelko_type":"generated_image"})");
        QVERIFY(seen.contains(qMakePair(payload, true)));
        // Once the stream ends, the payload stays as the reply and stops streaming. Without a
        // conversation event, no stored copy is loaded to replace it.
        QCOMPARE(state.messages()->last().content, payload);
        QVERIFY(!state.messages()->last().isStreaming);
    }

    void doneWithImageTurnsTheReplyIntoAnImage()
    {
        ChatScript script;
        // The done event brings an image: its assistant_image becomes the reply, and its
        // assistant_content of x is not used.
        script.stream({ sseEvent("conversation", R"({"id":"c-1"})"), delta("Drawing..."),
            sseEvent(
                "done", R"({"assistant_image":{"images":[{"b64_json":"iVBORw0KGgo="}]},"assistant_content":"x"})") });
        AppState &state = script.state();

        ZELKO_AWAIT_VOID(state.sendPrompt(QStringLiteral("Hi")));
        const ChatMessage reply = state.messages()->last();
        QCOMPARE(reply.content,
            QStringLiteral(R"({"images":[{"b64_json":"iVBORw0KGgo="}],"__zelko_type":"generated_image"})"));
        QVERIFY(!reply.isStreaming);
        // The stored conversation has no reply to compare with; an image is never an empty reply.
        QVERIFY(!state.errorMessage());
    }

    void errorEvent_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("answer"); // null: no answer, the placeholder goes
        QTest::addColumn<QString>("error");

        // The text a quota hit shows when the service gives no usable message of its own.
        const QString quota = PlanQuotaHelper::resolveLimitMessage(QString());
        // With plan_quota_reached, the event's own message, trimmed, becomes the answer in place
        // of the partial text.
        QTest::newRow("quota, own message") << QByteArray(R"({"message":" Try later ","plan_quota_reached":true})")
                                            << false << "Try later" << QString();
        QTest::newRow("quota, no message")
            << QByteArray(R"({"plan_quota_reached":true})") << false << quota << QString();
        // A message that contains the connection-trouble wording is not shown; the default quota
        // text is used instead.
        QTest::newRow("quota, connection wording") << QByteArray(
            R"({"message":"x )" + expected::connectionTrouble.toUtf8() + R"( y","plan_quota_reached":true})")
                                                   << false << quota << QString();
        // image_limit_reached gives the wallet text, whatever the event's message says.
        QTest::newRow("wallet") << QByteArray(R"({"message":"no money","image_limit_reached":true})") << true
                                << expected::walletTooLowForImages << QString();
        // Without a limit flag the text goes to the error instead. The message comes first, then
        // the error field, then a fallback in the current language.
        QTest::newRow("message") << QByteArray(R"({"message":"Overloaded","error":"E"})") << false << QString()
                                 << "Overloaded";
        QTest::newRow("error only") << QByteArray(R"({"error":"E-17"})") << false << QString() << "E-17";
        QTest::newRow("nothing, English") << QByteArray("{}") << true << QString() << "Could not receive response.";
        QTest::newRow("nothing, Persian") << QByteArray("{}") << false << QString() << expected::streamError;
        // A flag of 1 is not true, so the event counts as a plain error.
        QTest::newRow("limit flag not exactly true")
            << QByteArray(R"({"message":"M","plan_quota_reached":1})") << false << QString() << "M";
    }

    void errorEvent()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, english);
        QFETCH(QString, answer);
        QFETCH(QString, error);
        ChatScript script;
        // A delta after the error event, which must never reach the reply.
        script.stream({ sseEvent("conversation", R"({"id":"c-1"})"), delta("partial"), sseEvent("error", data),
            delta("never read") });
        AppState &state = script.state();
        if (english)
            useEnglish(script, state);
        // Loads made so far; the rest of the test counts from here.
        const int listLoadsBefore = requestsTo(script.server, "GET", conversationsPath);

        ZELKO_AWAIT_VOID(state.sendPrompt(QStringLiteral("Hi")));
        QVERIFY(!state.isSending());
        // error is null for the answer rows, so no error message is expected there.
        QCOMPARE(state.errorMessage().value_or(QString()), error);
        if (answer.isNull()) {
            // What came before the error stays, marked as cut.
            QCOMPARE(contentsOf(state), (QStringList { QStringLiteral("Hi"), QStringLiteral("partial") }));
            QCOMPARE(state.messages()->last().end, ReplyEnd::cut);
            // Only the event's own refresh: a failed reply does not reload the list.
            QCOMPARE(requestsTo(script.server, "GET", conversationsPath), listLoadsBefore + 1);
        } else {
            // The answer rows replace the placeholder with the finished answer text. The list is
            // loaded twice: once for the event and once after the reply.
            QCOMPARE(contentsOf(state), (QStringList { QStringLiteral("Hi"), answer }));
            QVERIFY(!state.messages()->last().isStreaming);
            QCOMPARE(requestsTo(script.server, "GET", conversationsPath), listLoadsBefore + 2);
        }
        // A reply that ends in an error event is not compared with the stored copy.
        QCOMPARE(requestsTo(script.server, "GET", messagesPath), 0);
    }

    // A stream that fails mid-reply keeps the words that came, marked as cut, with the error shown; a
    // reply that received nothing goes.
    void transportFailureMidStream_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QList<QByteArray>>("events");
        QTest::addColumn<QStringList>("contents");
        QTest::addColumn<QString>("error");

        const QList<QByteArray> partial { delta("partial") };
        const QStringList kept { QStringLiteral("Hi"), QStringLiteral("partial") };
        QTest::newRow("English, text kept") << true << partial << kept << "Something went wrong. Try again.";
        QTest::newRow("Persian, text kept") << false << partial << kept << expected::genericError;
        // A reply holding only an unclosed think block cleans to nothing and is dropped.
        QTest::newRow("only reasoning came: dropped")
            << true << QList<QByteArray> { delta("<think>plan") } << QStringList { QStringLiteral("Hi") }
            << "Something went wrong. Try again.";
        QTest::newRow("nothing came: dropped")
            << false << QList<QByteArray> {} << QStringList { QStringLiteral("Hi") } << expected::genericError;
    }

    void transportFailureMidStream()
    {
        QFETCH(bool, english);
        QFETCH(QList<QByteArray>, events);
        QFETCH(QStringList, contents);
        QFETCH(QString, error);
        ChatScript script;
        // After the events and a 50 ms pause, the server sends da, part of a line that never
        // completes, and then drops the connection.
        script.route("POST", streamPath, ScriptedReply::eventStream(events).pause(50ms).piece("da").disconnect());
        AppState &state = script.state();
        if (english)
            useEnglish(script, state);

        ZELKO_AWAIT_VOID(state.sendPrompt(QStringLiteral("Hi")));
        // The error is the generic text, not the stream-error fallback used by an error event.
        QCOMPARE(state.errorMessage(), std::optional<QString>(error));
        QCOMPARE(contentsOf(state), contents);
        // Only the rows that keep a reply have one to check.
        if (contents.size() == 2) {
            QVERIFY(!state.messages()->last().isStreaming);
            QCOMPARE(state.messages()->last().end, ReplyEnd::cut);
        }
        QVERIFY(!state.isSending());
        // None of these streams names a conversation, and the failure starts no reload of its own.
        QCOMPARE(requestsTo(script.server, "GET", conversationsPath), 0);
        // A cut reply is never swapped for the stored copy.
        QCOMPARE(requestsTo(script.server, "GET", messagesPath), 0);
    }

    // Stopping keeps what came as the reply, marked as stopped; the service's stored copy never replaces
    // it, the list learns of the conversation, and the reply can be regenerated.
    void stoppedReplyKeepsItsText_data()
    {
        QTest::addColumn<QList<QByteArray>>("events");
        QTest::addColumn<QString>("kept");

        QTest::newRow("text came") << QList<QByteArray> { delta("Hello"), delta(" wor") } << "Hello wor";
        QTest::newRow("reasoning is still cleaned")
            << QList<QByteArray> { delta("<think>plan</think>Hel"), delta("lo") } << "Hello";
        QTest::newRow("nothing came yet") << QList<QByteArray> {} << QString();
    }

    void stoppedReplyKeepsItsText()
    {
        QFETCH(QList<QByteArray>, events);
        QFETCH(QString, kept);
        ChatScript script;
        QList<QByteArray> stream { sseEvent("conversation", R"({"id":"c-1","title":"Greeting"})") };
        stream += events;
        // The first stream stalls after its events, so the reply stays open until it is stopped.
        script.route("POST", streamPath, ScriptedReply::eventStream(stream).stall());
        // Longer than anything kept: a stored copy this long would win a comparison.
        const QString again = QStringLiteral("Again, and this time to the end");
        // The second stream route, for the regenerate call, with a stored copy that matches it.
        script.stream({ delta(again.toUtf8()), sseEvent("done", "{}") });
        script.stored(again.toUtf8());
        AppState &state = script.state();

        // Not awaited: the send keeps running while the test waits for the reply to show and then
        // stops it.
        state.sendPrompt(QStringLiteral("Hi"));
        QTRY_COMPARE(state.activeConversationId().value_or(QString()), QStringLiteral("c-1"));
        QTRY_COMPARE(state.messages()->last().content, kept);
        // The conversation event loads the list; when nothing came after it, that request may still
        // be on its way to the service here.
        QTRY_VERIFY(requestsTo(script.server, "GET", conversationsPath) > 0);
        // The count taken here lets the check below see the one reload that stopping adds.
        const int listLoads = requestsTo(script.server, "GET", conversationsPath);
        state.stopReply();
        QTRY_VERIFY(!state.isSending());

        const ChatMessage reply = state.messages()->last();
        QCOMPARE(contentsOf(state), (QStringList { QStringLiteral("Hi"), kept }));
        QVERIFY(!reply.isStreaming);
        QCOMPARE(reply.end, ReplyEnd::stopped);
        QVERIFY(!state.errorMessage());
        QTRY_COMPARE(requestsTo(script.server, "GET", conversationsPath), listLoads + 1);
        QTest::qWait(100);
        // No stored conversation load: the stopped reply is not compared with the stored copy,
        // even though again is longer than kept.
        QCOMPARE(requestsTo(script.server, "GET", messagesPath), 0);
        QCOMPARE(state.messages()->last().content, kept);

        // Regenerating replaces the stopped reply with a new one.
        ZELKO_AWAIT_VOID(state.regenerateResponse());
        QCOMPARE(contentsOf(state), (QStringList { QStringLiteral("Hi"), again }));
        // Regeneration uses the second stream route and ends finished, like any full reply.
        QCOMPARE(state.messages()->last().end, ReplyEnd::finished);
    }

    // Stop means nothing without a reply on its way, and a reply the service has finished is not cut.
    void stopWithoutAReplyChangesNothing()
    {
        ChatScript script;
        script.stream({ delta("Hello"), sseEvent("done", "{}") });
        script.stored("Hello");
        AppState &state = script.state();
        state.stopReply();
        ZELKO_AWAIT_VOID(state.sendPrompt(QStringLiteral("Hi")));
        // After the reply has ended, stopping leaves its finished end as it is.
        state.stopReply();
        QCOMPARE(contentsOf(state), (QStringList { QStringLiteral("Hi"), QStringLiteral("Hello") }));
        QCOMPARE(state.messages()->last().end, ReplyEnd::finished);
        QVERIFY(!state.errorMessage());
    }

    // A reply that never ends is read up to its cap: the request is dropped, the text that came is
    // kept up to the cap and the reply is said to be cut.
    void endlessReplyIsCut_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("error");

        QTest::newRow("English") << true << "Could not receive response.";
        QTest::newRow("Persian") << false << expected::streamError;
    }

    void endlessReplyIsCut()
    {
        QFETCH(bool, english);
        QFETCH(QString, error);
        constexpr qsizetype cap = 4096;
        ChatScript script;
        // Set before state(), so the state is built with this cap.
        script.options.replyTextCap = cap;
        QList<QByteArray> pieces;
        // 200 pieces of 100 x, 20000 characters in all, far past the cap of 4096.
        for (int i = 0; i < 200; ++i)
            pieces.append(delta(QByteArray(100, 'x')));
        // Never ends: the reply is over only if the client stops reading.
        script.route("POST", streamPath, ScriptedReply::eventStream(pieces).stall());
        AppState &state = script.state();
        if (english)
            useEnglish(script, state);

        ZELKO_AWAIT_VOID(state.sendPrompt(QStringLiteral("Hi")));
        QCOMPARE(state.errorMessage(), std::optional<QString>(error));
        // 4096 is not a multiple of 100: forty whole pieces give 4000, and the cut falls 96
        // characters into the forty-first. The cap therefore applies to the text, not to whole
        // pieces.
        QCOMPARE(contentsOf(state), (QStringList { QStringLiteral("Hi"), QString(cap, u'x') }));
        QVERIFY(!state.messages()->last().isStreaming);
        QCOMPARE(state.messages()->last().end, ReplyEnd::cut);
        QVERIFY(!state.isSending());
    }

    void refusedStreamShowsTheServiceMessage()
    {
        ChatScript script;
        // The stream request itself is refused with status 500 and a JSON error, before any event
        // arrives.
        script.route("POST", streamPath, ScriptedReply::json(500, R"({"error":"Model offline"})"));
        AppState &state = script.state();
        ZELKO_AWAIT_VOID(state.sendPrompt(QStringLiteral("Hi")));
        QVERIFY(state.errorMessage());
        // The reply placeholder is removed, leaving only the prompt.
        QCOMPARE(contentsOf(state), QStringList { QStringLiteral("Hi") });
    }

    void endedReplyIsReconciledWithTheStoredCopy_data()
    {
        QTest::addColumn<QByteArray>("streamed");
        QTest::addColumn<bool>("knownConversation");
        QTest::addColumn<QByteArray>("stored"); // null: the stored conversation has no reply
        QTest::addColumn<bool>("loadFails");
        QTest::addColumn<QString>("reply"); // null: the reply is removed
        QTest::addColumn<QString>("replyId");
        QTest::addColumn<bool>("streamError");

        // No text streamed but stored text present: the stored message, with id a-1 and its
        // created_at, becomes the reply.
        QTest::newRow("empty, stored text")
            << QByteArray() << true << QByteArray("Stored answer") << false << "Stored answer"
            << "a-1" << false;
        // A longer stored copy replaces the streamed reply; a shorter one leaves the local reply
        // in place, as the next row shows.
        QTest::newRow("stored copy longer") << QByteArray("Hi") << true << QByteArray("Hi there") << false << "Hi there"
                                            << "a-1" << false;
        QTest::newRow("stored copy shorter")
            << QByteArray("Streamed longer") << true << QByteArray("Short") << false << "Streamed longer"
            << "local" << false;
        // An empty or blank stored reply removes the reply, even after text has streamed, and
        // shows an error.
        QTest::newRow("stored copy empty")
            << QByteArray() << true << QByteArray("") << false << QString() << QString() << true;
        QTest::newRow("stored copy empty, streamed text")
            << QByteArray("Streamed") << true << QByteArray("  ") << false << QString() << QString() << true;
        // A null stored column leaves the default stored conversation, which has no messages.
        QTest::newRow("nothing stored") << QByteArray() << true << QByteArray() << false << QString() << QString()
                                        << true;
        // A failed load keeps the streamed text as it is and shows no error.
        QTest::newRow("load fails, streamed text")
            << QByteArray("Streamed") << true << QByteArray("x") << true << "Streamed"
            << "local" << false;
        // No conversation event, so no stored copy is loaded, and the empty reply is removed
        // without an error.
        QTest::newRow("empty, no conversation id")
            << QByteArray() << false << QByteArray("Stored") << false << QString() << QString() << false;
        // The stored image is longer than the streamed text and is kept exactly as stored, with no
        // marker added.
        QTest::newRow("stored image wins")
            << QByteArray("Streamed text") << true << QByteArray(R"({"images":[{"url":"/i.png"}]})") << false
            << R"({"images":[{"url":"/i.png"}]})"
            << "a-1" << false;
    }

    void endedReplyIsReconciledWithTheStoredCopy()
    {
        QFETCH(QByteArray, streamed);
        QFETCH(bool, knownConversation);
        QFETCH(QByteArray, stored);
        QFETCH(bool, loadFails);
        QFETCH(QString, reply);
        QFETCH(QString, replyId);
        QFETCH(bool, streamError);
        ChatScript script;
        QList<QByteArray> events;
        if (knownConversation)
            events.append(sseEvent("conversation", R"({"id":"c-1"})"));
        if (!streamed.isEmpty())
            events.append(delta(streamed));
        script.stream(events);
        // A failing load stands in for the stored copy. When stored is null, neither route is set
        // and the default empty list answers.
        if (loadFails)
            script.route("GET", messagesPath, ScriptedReply::json(500, R"({"error":"down"})"));
        else if (!stored.isNull())
            script.stored(stored);
        AppState &state = script.state();

        ZELKO_AWAIT_VOID(state.sendPrompt(QStringLiteral("Hi")));
        // The stored conversation is loaded once, and only when the stream named a conversation.
        QCOMPARE(requestsTo(script.server, "GET", messagesPath), knownConversation ? 1 : 0);
        if (reply.isNull()) {
            QCOMPARE(contentsOf(state), QStringList { QStringLiteral("Hi") });
        } else {
            QCOMPARE(contentsOf(state), (QStringList { QStringLiteral("Hi"), reply }));
            const ChatMessage last = state.messages()->last();
            QVERIFY(!last.isStreaming);
            // local marks a reply that still carries its client-made id.
            if (replyId == u"local") {
                QVERIFY(last.id.startsWith(QStringLiteral("local-assistant-")));
            } else {
                QCOMPARE(last.id, replyId);
                QCOMPARE(last.createdAt, QStringLiteral("2024-05-01 10:00:00"));
            }
        }
        QCOMPARE(state.errorMessage().has_value(), streamError);
    }

    void listRefreshFailureAfterGoodReplyKeepsTheReply()
    {
        ChatScript script;
        script.route("GET", conversationsPath, ScriptedReply::json(500, R"({"error":"list down"})"));
        // No conversation event and no done: the reply is not compared with a stored copy, yet the
        // list is still reloaded after it.
        script.stream({ delta("Good answer") });
        AppState &state = script.state();

        ZELKO_AWAIT_VOID(state.sendPrompt(QStringLiteral("Hi")));
        QCOMPARE(state.errorMessage(), std::optional<QString>(QStringLiteral("list down")));
        QCOMPARE(contentsOf(state), (QStringList { QStringLiteral("Hi"), QStringLiteral("Good answer") }));
        QVERIFY(!state.messages()->last().isStreaming);
    }

    void replacingTheConversationStopsTheReply_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the open conversation deleted") << "delete";
        QTest::newRow("logout") << "logout";
    }

    // The reply's request is aborted and it never writes into the list that replaced its own.
    void replacingTheConversationStopsTheReply()
    {
        QFETCH(QString, how);
        ChatScript script;
        // The stream pauses 300 ms after partial, giving the test time to replace the conversation
        // before the rest arrives.
        script.route("POST", streamPath,
            ScriptedReply::eventStream({ sseEvent("conversation", R"({"id":"c-1"})"), delta("partial") })
                .pause(300ms)
                .piece(delta(" more"))
                .piece(sseEvent("done", "{}")));
        // An answer for any stored conversation load; the count at the end requires that no such
        // load happens.
        script.route("GET", messagesPath,
            ScriptedReply::json(200, R"({"messages":[{"id":"m-7","role":"user","content":"Other"}]})"));
        script.route("POST", conversationsPath, ScriptedReply::json(200, R"({"ok":true})"));
        AppState &state = script.state();

        // The send task is kept so it can be awaited after the conversation is replaced.
        QCoro::Task<void> sending = state.sendPrompt(QStringLiteral("Hi"));
        QTRY_VERIFY_WITH_TIMEOUT(state.messages()->size() == 2 && state.messages()->last().content == u"partial", 5000);
        QVERIFY(state.isSending());
        // Connections closed before the replacement; a larger count later shows the client aborted
        // the stream.
        const int streamConnectionsClosed = script.server.connectionsClosedByClient();

        if (how == u"delete")
            ZELKO_AWAIT_VOID(state.deleteConversation(QStringLiteral("c-1")));
        else
            ZELKO_AWAIT_VOID(state.logout());
        ZELKO_AWAIT_VOID(std::move(sending));
        QVERIFY(!state.isSending());

        const MessageList replaced = state.messages();
        // 500 ms is longer than the stream's 300 ms pause, so any late piece would have had time
        // to land.
        QTest::qWait(500);
        // Same list as at the replacement: nothing the reply received afterwards was written into
        // it.
        QCOMPARE(state.messages(), replaced);
        QVERIFY(!state.errorMessage());
        QVERIFY(script.server.connectionsClosedByClient() > streamConnectionsClosed);
        QVERIFY(state.messages()->isEmpty());
        QVERIFY(!state.activeConversationId());
        // The stopped reply was not compared with any stored copy of its own.
        QCOMPARE(requestsTo(script.server, "GET", messagesPath), 0);
    }

    // Opening another conversation leaves the reply reading to its end, so the service finishes it;
    // it never writes into the conversation now open, and the list is refreshed when it ends.
    // Coming back while it streams shows it live, going on from where it has come meanwhile.
    void leavingAConversationReadsItsReplyOn_data()
    {
        QTest::addColumn<bool>("comeBack");
        QTest::newRow("stays away") << false;
        QTest::newRow("comes back while it streams") << true;
    }

    void leavingAConversationReadsItsReplyOn()
    {
        QFETCH(bool, comeBack);
        ChatScript script;
        // The test leaves, and comes back if the row asks, within the first 400 ms pause. The
        // piece " more" then arrives while the conversation is shown again.
        script.route("POST", streamPath,
            ScriptedReply::eventStream({ sseEvent("conversation", R"({"id":"c-1"})"), delta("partial") })
                .pause(400ms)
                .piece(delta(" more"))
                .pause(400ms)
                .piece(delta(" and the end"))
                .piece(sseEvent("done", "{}")));
        script.route("GET", messagesPath,
            ScriptedReply::json(200, R"({"messages":[{"id":"m-7","role":"user","content":"Other"}]})"));
        AppState &state = script.state();

        QCoro::Task<void> sending = state.sendPrompt(QStringLiteral("Hi"));
        QTRY_VERIFY_WITH_TIMEOUT(state.messages()->size() == 2 && state.messages()->last().content == u"partial", 5000);
        const int streamConnectionsClosed = script.server.connectionsClosedByClient();
        const int listLoads = requestsTo(script.server, "GET", conversationsPath);

        // Opening c-2 loads its stored messages, the single Other message, and leaves the reply
        // reading in the background.
        ZELKO_AWAIT_VOID(state.openConversation(QStringLiteral("c-2")));
        // isSending follows the open conversation, so it is false while the reply reads elsewhere.
        QVERIFY(!state.isSending());
        QCOMPARE(contentsOf(state), QStringList { QStringLiteral("Other") });
        const MessageList other = state.messages();
        // No piece of the background reply may land in c-2's messages meanwhile.
        QTest::qWait(150);
        QCOMPARE(state.messages(), other);

        if (comeBack) {
            ZELKO_AWAIT_VOID(state.openConversation(QStringLiteral("c-1")));
            // Back on c-1, the reply still on its way counts as sending again.
            QVERIFY(state.isSending());
            QVERIFY(!state.isLoadingConversation());
            QCOMPARE(state.activeConversationId(), std::optional<QString>(QStringLiteral("c-1")));
            QTRY_COMPARE_WITH_TIMEOUT(
                contentsOf(state), (QStringList { QStringLiteral("Hi"), QStringLiteral("partial more") }), 3000);
            QVERIFY(state.messages()->last().isStreaming);
            // The live reply is shown, not a copy loaded from the service.
            QCOMPARE(requestsTo(script.server, "GET", messagesPath), 1);
        }

        ZELKO_AWAIT_VOID(std::move(sending));
        // Same count as before: the background stream was read to its end, not aborted.
        QCOMPARE(script.server.connectionsClosedByClient(), streamConnectionsClosed);
        QTRY_VERIFY_WITH_TIMEOUT(requestsTo(script.server, "GET", conversationsPath) > listLoads, 3000);
        QVERIFY(!state.isSending());
        QVERIFY(!state.errorMessage());
        if (comeBack) {
            QCOMPARE(
                contentsOf(state), (QStringList { QStringLiteral("Hi"), QStringLiteral("partial more and the end") }));
            QVERIFY(!state.messages()->last().isStreaming);
        } else {
            QCOMPARE(state.messages(), other);
            QCOMPARE(state.activeConversationId(), std::optional<QString>(QStringLiteral("c-2")));
            // Opened again after its end, the conversation comes from the service.
            ZELKO_AWAIT_VOID(state.openConversation(QStringLiteral("c-1")));
            // Two loads, one for c-2 and one for this reopening; the reply that ended in the
            // background caused no load of its own.
            QCOMPARE(requestsTo(script.server, "GET", messagesPath), 2);
            QVERIFY(!state.isSending());
        }
    }

    // Logout stops a reply read in the background too.
    void logoutStopsABackgroundReply()
    {
        ChatScript script;
        script.route("POST", streamPath,
            ScriptedReply::eventStream({ sseEvent("conversation", R"({"id":"c-1"})"), delta("partial") })
                .pause(400ms)
                .piece(delta(" more"))
                .piece(sseEvent("done", "{}")));
        AppState &state = script.state();
        QCoro::Task<void> sending = state.sendPrompt(QStringLiteral("Hi"));
        QTRY_VERIFY_WITH_TIMEOUT(state.messages()->size() == 2 && state.messages()->last().content == u"partial", 5000);
        // Leaves the conversation, so the reply is read in the background when logout comes.
        ZELKO_AWAIT_VOID(state.openConversation(QStringLiteral("c-2")));
        const int streamConnectionsClosed = script.server.connectionsClosedByClient();
        const int listLoads = requestsTo(script.server, "GET", conversationsPath);

        ZELKO_AWAIT_VOID(state.logout());
        ZELKO_AWAIT_VOID(std::move(sending));
        // Logout closes the background stream from the client side.
        QTRY_VERIFY_WITH_TIMEOUT(script.server.connectionsClosedByClient() > streamConnectionsClosed, 3000);
        QTest::qWait(500);
        // No reload follows the stopped background reply.
        QCOMPARE(requestsTo(script.server, "GET", conversationsPath), listLoads);
        QVERIFY(state.messages()->isEmpty());
    }
};

QTEST_MAIN(TestAppStateReply)
#include "tst_app_state_reply.moc"
