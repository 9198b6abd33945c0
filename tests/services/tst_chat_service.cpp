/*
 * Exercises the chat service against a scripted server held by a signed-in fixture. Each test
 * routes one reply for a path, calls the service, then checks the parsed result and the single
 * recorded request. Message loading is checked for dropping entries that are not objects, filling
 * a missing role and percent-encoding the conversation id. Sending and regenerating are checked
 * through the JSON body posted to the stream path. The stream tests drain the async generator with
 * readEvents, because the request only goes out once the generator is read, as
 * streamsWaitForTheReader shows.
 */
#include "core/api/api_exception.h"
#include "services/account_service_fixture.h"
#include "services/chat_service.h"

using namespace zelko;
using namespace zelko::testing;

namespace {

const QByteArray messagesPath = "/api/messages.php";
const QByteArray streamPath = "/api/chat_stream.php";

// Reads the generator to its end and turns each event into "name|json" text, so a whole stream
// compares as one string list. A data-only frame carrying {"t":1} gets the default SSE event name,
// which gives "message|{"t":1}".
QCoro::Task<QStringList> readEvents(QCoro::AsyncGenerator<SseEvent> events)
{
    QStringList described;
    QCORO_FOREACH(const SseEvent &event, events)
    {
        described.append(event.event + QLatin1Char('|') + QString::fromUtf8(toJsonBytes(event.data)));
    }
    co_return described;
}

} // namespace

class TestChatService : public QObject
{
    Q_OBJECT

private:
    // Its server keeps every request it received, and each test expects to find only its own calls
    // there.
    SignedInService _service;

    void routeStream()
    {
        // One data-only frame, so every reader of this route sees exactly one event.
        _service.server->route("POST", streamPath, ScriptedReply::eventStream({ "data: {\"t\":1}\n\n" }));
    }

    // The stream request as it went out, after reading the stream to its end.
    void expectStreamRequest(const QByteArray &body)
    {
        // The request asks for an event stream while its own body is JSON, so both headers are
        // checked.
        QCOMPARE(_service.server->requests().size(), 1);
        const RecordedRequest &request = _service.server->requests().first();
        compareRequest(request, "POST", streamPath);
        QCOMPARE(request.header("Accept"), QByteArray("text/event-stream"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.body, body);
    }

private Q_SLOTS:
    void init() { QVERIFY(_service.start()); }

    void loadMessagesReadsTheList()
    {
        // The list mixes a string, a null and an array among the objects, and only the three
        // objects must survive. Numeric ids come back as text ("1", "3"), and the entry without a
        // role is read as "assistant".
        _service.server->route("GET", messagesPath,
            ScriptedReply::json(200,
                R"({"messages":[{"id":1,"role":"user","content":"Hi","created_at":"2024-01-01 10:00:00"},)"
                R"("skip",null,{"id":"m2","content":"Hello"},[],{"id":3,"role":"assistant"}]})"));
        ChatService service;
        ZELKO_AWAIT(messages, service.loadMessages(QStringLiteral("c-42")));

        QCOMPARE(_service.server->requests().size(), 1);
        // The conversation id travels in the query string, and the GET has no other parameters.
        compareRequest(_service.server->requests().first(), "GET", messagesPath, "conversation_id=c-42");

        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[0].id, QStringLiteral("1"));
        QCOMPARE(messages[0].role, QStringLiteral("user"));
        QCOMPARE(messages[0].content, QStringLiteral("Hi"));
        QCOMPARE(messages[0].createdAt, QStringLiteral("2024-01-01 10:00:00"));
        QCOMPARE(messages[1].id, QStringLiteral("m2"));
        QCOMPARE(messages[1].role, QStringLiteral("assistant"));
        QCOMPARE(messages[2].id, QStringLiteral("3"));
        // Loaded history is complete text, so no message may be marked as still streaming.
        for (const ChatMessage &message : messages)
            QVERIFY(!message.isStreaming);
    }

    // The id is one parameter value, whatever characters it holds.
    void loadMessagesEncodesTheId()
    {
        _service.server->route("GET", messagesPath, ScriptedReply::json(200, R"({"messages":[]})"));
        ChatService service;
        ZELKO_AWAIT(messages, service.loadMessages(QStringLiteral("a b&c=د")));
        QVERIFY(messages.isEmpty());
        // Each reserved character is escaped inside the one value: space gives %20, & gives %26, =
        // gives %3D, and the non-ASCII letter gives its two UTF-8 bytes %D8%AF. A bare & or =
        // would split the id into separate parameters.
        QCOMPARE(_service.server->requests().first().query, QByteArray("conversation_id=a%20b%26c%3D%D8%AF"));
    }

    // A messages value that is not an array, or a reply that is not an object, gives an empty list
    // rather than a failure.
    void loadMessagesWithoutListIsEmpty_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("map") << QByteArray(R"({"messages":{"id":"m1"}})");
        QTest::newRow("text") << QByteArray(R"({"messages":"m1"})");
        QTest::newRow("null") << QByteArray(R"({"messages":null})");
        QTest::newRow("missing") << QByteArray(R"({"ok":true})");
        QTest::newRow("reply not an object") << QByteArray(R"([{"id":"m1"}])");
    }

    void loadMessagesWithoutListIsEmpty()
    {
        QFETCH(QByteArray, body);
        _service.server->route("GET", messagesPath, ScriptedReply::json(200, body));
        ChatService service;
        ZELKO_AWAIT(messages, service.loadMessages(QStringLiteral("c")));
        QVERIFY(messages.isEmpty());
    }

    void loadMessagesFailure()
    {
        // A status of 200 still fails when the reply carries an error key. The missing status code
        // marks the failure as coming from the reply, not from HTTP.
        _service.server->route("GET", messagesPath, ScriptedReply::json(200, R"({"error":"No access"})"));
        ChatService service;
        ZELKO_AWAIT_FAILURE(failure, ApiException, service.loadMessages(QStringLiteral("c")));
        QCOMPARE(failure.message(), QStringLiteral("No access"));
        QCOMPARE(failure.statusCode(), std::nullopt);
    }

    // The expected bodies fix the key order: action, conversation_id, message, attachment_ids,
    // web_search, deep_analysis, programming. In every row web_search is false. Tab and newline
    // are escaped in the JSON, while non-ASCII text is written as raw UTF-8.
    void sendMessageBody_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("attachmentIds");
        QTest::addColumn<QString>("conversationId");
        QTest::addColumn<bool>("deepAnalysis");
        QTest::addColumn<bool>("programming");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("new conversation sends an empty id")
            << "send" << QStringList {} << "" << false << false
            << QByteArray(R"({"action":"send","conversation_id":"","message":"سلام\tدنیا\n",)"
                          R"("attachment_ids":[],"web_search":false,"deep_analysis":false,"programming":false})");
        QTest::newRow("image with attachments and modes")
            << "image" << QStringList { "a1", "a2" } << "c-7" << true << true
            << QByteArray(
                   R"({"action":"image","conversation_id":"c-7","message":"سلام\tدنیا\n",)"
                   R"("attachment_ids":["a1","a2"],"web_search":false,"deep_analysis":true,"programming":true})");
        // Only the exact text "image" survives as an action. "regenerate" here and "Image" in the
        // next row both go out as "send".
        QTest::newRow("any other action is a send")
            << "regenerate" << QStringList {} << "c-7" << false << true
            << QByteArray(R"({"action":"send","conversation_id":"c-7","message":"سلام\tدنیا\n",)"
                          R"("attachment_ids":[],"web_search":false,"deep_analysis":false,"programming":true})");
        QTest::newRow("action compared exactly")
            << "Image" << QStringList {} << "" << true << false
            << QByteArray(R"({"action":"send","conversation_id":"","message":"سلام\tدنیا\n",)"
                          R"("attachment_ids":[],"web_search":false,"deep_analysis":true,"programming":false})");
    }

    void sendMessageBody()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, attachmentIds);
        QFETCH(QString, conversationId);
        QFETCH(bool, deepAnalysis);
        QFETCH(bool, programming);
        QFETCH(QByteArray, body);
        routeStream();
        ChatService service;
        ZELKO_AWAIT(events,
            readEvents(service.sendMessage({
                .action = action,
                .attachmentIds = attachmentIds,
                .conversationId = conversationId,
                .deepAnalysis = deepAnalysis,
                .message = QStringLiteral("سلام\tدنیا\n"),
                .programming = programming,
            })));
        // The request is only inspected after the stream has ended, because before that it may not
        // have gone out.
        QCOMPARE(events, QStringList { QStringLiteral(R"(message|{"t":1})") });
        expectStreamRequest(body);
    }

    void regenerateBody()
    {
        routeStream();
        ChatService service;
        ZELKO_AWAIT(events, readEvents(service.regenerateMessage(QStringLiteral("c-7"))));
        QCOMPARE(events.size(), 1);
        // A regeneration carries only the action, the id and an empty message, with no attachment
        // list and no mode flags.
        expectStreamRequest(R"({"action":"regenerate","conversation_id":"c-7","message":""})");
    }

    // Two generators are created but not read. During the 100 ms wait neither sends anything.
    // Reading one of them sends exactly one request, and the unread regenerate generator still
    // sends none.
    void streamsWaitForTheReader()
    {
        routeStream();
        ChatService service;
        QCoro::AsyncGenerator<SseEvent> send = service.sendMessage({ .action = QStringLiteral("send"),
            .attachmentIds = {},
            .conversationId = {},
            .deepAnalysis = false,
            .message = QStringLiteral("hi"),
            .programming = false });
        QCoro::AsyncGenerator<SseEvent> regenerate = service.regenerateMessage(QStringLiteral("c-7"));
        QTest::qWait(100);
        QVERIFY(_service.server->requests().isEmpty());
        ZELKO_AWAIT(events, readEvents(std::move(send)));
        QCOMPARE(events.size(), 1);
        QCOMPARE(_service.server->requests().size(), 1);
    }

    void streamFailureArrivesThroughTheStream()
    {
        // A 401 JSON reply on the stream path. The failure only shows while the stream is read,
        // not when regenerateMessage is called, so the test settles the reader and expects it to
        // finish with an error.
        _service.server->route("POST", streamPath, ScriptedReply::json(401, R"({"error":"Signed out"})"));
        ChatService service;
        QCoro::AsyncGenerator<SseEvent> events = service.regenerateMessage(QStringLiteral("c-7"));
        const auto outcome = settle(readEvents(std::move(events)));
        QVERIFY(outcome.finished);
        QVERIFY(outcome.error);
    }
};

QTEST_GUILESS_MAIN(TestChatService)
#include "tst_chat_service.moc"
