/*
 * Exercises the chat streaming endpoint of a server run as a child process: event order and
 * pacing, stored messages, reply language and markdown, attachments, refusals, quotas, image
 * generation, compression and many parallel streams. One shared server and one signed-in TestApi
 * are made in initTestCase and stopped in cleanupTestCase, and every slot that uses `_api` adds to
 * the same account's conversations. Tests that need other startup options start their own local
 * ServerProcess instead. Each test sends a prompt through TestApi::stream and reads the parsed SSE
 * events from the returned SseCapture. It then cross-checks what was kept through messages.php,
 * conversations.php or settings.php.
 */
#include "server_process.h"
#include "test_api.h"

#include <QRegularExpression>
#include <QTest>

#include <thread>

namespace {

// True when the text holds at least one code point in the U+0600–U+06FF block, where Persian
// letters lie, so a reply's language can be judged. Converting to QString first makes the regex
// match code points rather than raw UTF-8 bytes.
bool hasPersianLetter(const std::string &text)
{
    return QString::fromStdString(text).contains(QRegularExpression("[\\x{0600}-\\x{06FF}]"));
}

// Takes assistant_content from the last "done" event, or returns an empty string when no done
// event arrived, as on a refused or cut-off stream. Callers can therefore compare against an empty
// string without checking for the event first.
std::string doneContent(const SseCapture &capture)
{
    const auto done = capture.named("done");
    return done.empty() ? std::string() : done.back()->data.value("assistant_content", "");
}

// Lists one conversation's stored messages in order; the id is appended to the query string
// unchanged.
nlohmann::json storedMessages(TestApi &api, const std::string &conversationId)
{
    return api.get("messages.php?conversation_id=" + conversationId).json["messages"];
}

} // namespace

class TestServerChat : public QObject
{
    Q_OBJECT

private slots:
    // The basic quota is raised to 1000 because every slot below sends prompts from the one shared
    // account. basicPlanQuota checks the real limit on a server of its own.
    void initTestCase()
    {
        // manyStreamsAtOnce opens more streams from this one address than a client may by default.
        QVERIFY(_server.restart({ "--basic-quota", "1000", "--connections-per-client", "64" }));
        _api = std::make_unique<TestApi>(_server.port());
        QVERIFY(!_api->signIn("09122000001").empty());
    }

    void newConversationStreamsIncrementally()
    {
        // A prompt with no conversation id opens a new conversation, so the first event must be
        // "conversation", carrying the new id and a title equal to the prompt text.
        const auto capture = _api->stream(promptBody("Explain how to plan a small garden"));
        QCOMPARE(capture.status, 200);
        QCOMPARE(capture.contentType, std::string("text/event-stream"));
        QVERIFY(!capture.events.empty());
        QCOMPARE(capture.events.front().name, std::string("conversation"));
        const auto conversationId = capture.events.front().data.value("id", "");
        QVERIFY(!conversationId.empty());
        QCOMPARE(capture.events.front().data.value("title", ""), std::string("Explain how to plan a small garden"));

        const auto deltas = capture.named("delta");
        // More than ten deltas shows that the reply was split into many pieces rather than sent
        // whole.
        QVERIFY(deltas.size() > 10);
        QCOMPARE(capture.events.back().name, std::string("done"));
        QCOMPARE(capture.deltaText(), doneContent(capture));
        // Each event is its own write, and the deltas arrive spread out, not in one burst.
        QVERIFY(capture.pieces.size() >= capture.events.size());
        // With 21 deltas, for example, the first and last must arrive at least 20 × 10 ms = 200 ms
        // apart, an average gap of at least 10 ms.
        const auto span = deltas.back()->arrivedAt - deltas.front()->arrivedAt;
        QVERIFY(span >= std::chrono::milliseconds(10) * static_cast<int>(deltas.size() - 1));

        // Exactly two stored rows: the prompt as typed, then the assistant reply, byte-equal to
        // what was streamed.
        const auto messages = storedMessages(*_api, conversationId);
        QCOMPARE(messages.size(), std::size_t(2));
        QCOMPARE(messages[0]["content"].get<std::string>(), std::string("Explain how to plan a small garden"));
        QCOMPARE(messages[1]["content"].get<std::string>(), doneContent(capture));
    }

    // Passing the id back continues the same conversation: no new "conversation" event is sent,
    // and the stored history grows to four messages, two per turn.
    void followUpStaysInTheConversation()
    {
        const auto first = _api->stream(promptBody("hello"));
        const auto id = first.events.front().data.value("id", "");
        const auto second = _api->stream(promptBody("and how are you?", id));
        QVERIFY(second.named("conversation").empty());
        QVERIFY(!doneContent(second).empty());
        QCOMPARE(storedMessages(*_api, id).size(), std::size_t(4));
    }

    // A prompt with any Persian letter expects a Persian reply, even when it also holds English
    // words, as in the last row.
    void replyFollowsPromptLanguage_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("persian");
        QTest::newRow("persian") << "درباره انرژی خورشیدی توضیح بده" << true;
        QTest::newRow("english") << "Tell me about solar energy" << false;
        QTest::newRow("persian greeting") << "سلام" << true;
        QTest::newRow("english greeting") << "hello" << false;
        QTest::newRow("persian with english terms") << "مقایسه Python و Java را بگو" << true;
    }

    void replyFollowsPromptLanguage()
    {
        QFETCH(QString, prompt);
        QFETCH(bool, persian);
        const auto reply = doneContent(_api->stream(promptBody(prompt.toStdString())));
        QVERIFY(!reply.empty());
        QCOMPARE(hasPersianLetter(reply), persian);
    }

    // Each row pairs a prompt and the deep_analysis and programming flags with a fragment the
    // reply must contain. The "programming mode" row expects a code fence for a prompt that never
    // mentions code.
    void replyMarkdownFollowsTheAsk_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("deep");
        QTest::addColumn<bool>("programming");
        QTest::addColumn<QString>("expected");
        QTest::newRow("table") << "Compare the options in a table" << false << false << "| --- |";
        QTest::newRow("persian table") << "یک جدول مقایسه بده" << false << false << "| --- |";
        QTest::newRow("code") << "Write python code to sum numbers" << false << false << "```python";
        QTest::newRow("c++ code") << "Show me C++ code for a sum" << false << false << "```cpp";
        QTest::newRow("programming mode") << "Sum some numbers" << false << true << "```";
        QTest::newRow("links") << "Give me links to learn more" << false << false << "](https://";
        QTest::newRow("deep analysis") << "Should I move abroad" << true << false << "### Deep analysis";
        QTest::newRow("persian deep analysis") << "آیا مهاجرت کنم" << true << false << "### تحلیل عمیق";
        QTest::newRow("headings and lists") << "Tips for studying" << false << false << "\n- ";
    }

    void replyMarkdownFollowsTheAsk()
    {
        QFETCH(QString, prompt);
        QFETCH(bool, deep);
        QFETCH(bool, programming);
        QFETCH(QString, expected);
        auto body = promptBody(prompt.toStdString());
        body["deep_analysis"] = deep;
        body["programming"] = programming;
        const auto reply = doneContent(_api->stream(body));
        // On failure the whole reply is printed. Every reply, whatever the row, must also open
        // with a level-two heading.
        QVERIFY2(reply.find(expected.toStdString()) != std::string::npos, reply.c_str());
        QVERIFY(reply.starts_with("## "));
    }

    // A prompt asking for length must yield more than 8000 bytes, and the joined deltas must still
    // equal the final content, so no piece is lost in splitting.
    void longAnswerWhenAsked()
    {
        const auto capture = _api->stream(promptBody("Write a long detailed essay about rivers"));
        const auto reply = doneContent(capture);
        QVERIFY(reply.size() > 8000);
        QCOMPARE(capture.deltaText(), reply);
    }

    // The file is uploaded first and then referenced only by its returned id. The stored user
    // message becomes a JSON document with a type tag, the text and the attachment list, not the
    // plain prompt.
    void attachmentsTravelWithThePrompt()
    {
        const auto upload
            = _api->postForm("upload_attachment.php", {}, FilePart { "file", "notes.txt", "some notes", "text/plain" });
        QCOMPARE(upload.status, 200);
        const auto attachmentId = upload.json["attachment"]["id"].get<std::string>();
        auto body = promptBody("Summarize this file");
        body["attachment_ids"] = { attachmentId };
        const auto capture = _api->stream(body);
        QVERIFY(doneContent(capture).find("notes.txt") != std::string::npos);
        const auto id = capture.events.front().data.value("id", "");
        const auto stored = nlohmann::json::parse(storedMessages(*_api, id)[0]["content"].get<std::string>());
        QCOMPARE(stored["__zelko_type"].get<std::string>(), std::string("user_message"));
        QCOMPARE(stored["text"].get<std::string>(), std::string("Summarize this file"));
        QCOMPARE(stored["attachments"][0]["id"].get<std::string>(), attachmentId);
        QCOMPARE(stored["attachments"][0]["name"].get<std::string>(), std::string("notes.txt"));

        // An empty prompt is accepted when an attachment is present, unlike the blank "empty
        // prompt" row in refusedBeforeStreaming.
        auto onlyFile = promptBody("");
        onlyFile["attachment_ids"] = { attachmentId };
        QCOMPARE(_api->stream(onlyFile).events.back().name, std::string("done"));
    }

    // Each body must be refused with an ordinary HTTP status before any event is written. A
    // message of only spaces counts as empty, and an unknown id gets 404 while a malformed field
    // gets 400.
    void refusedBeforeStreaming_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("not json") << "{" << 400;
        QTest::newRow("unknown action") << R"({"action":"draw","message":"x"})" << 400;
        QTest::newRow("empty prompt") << R"({"action":"send","message":"  "})" << 400;
        QTest::newRow("unknown conversation") << R"({"action":"send","conversation_id":"999999","message":"x"})" << 404;
        QTest::newRow("unknown attachment")
            << R"({"action":"send","message":"x","attachment_ids":["0123456789abcdef0123456789abcdef"]})" << 404;
        QTest::newRow("attachment ids not a list")
            << R"({"action":"send","message":"x","attachment_ids":"abc"})" << 400;
        QTest::newRow("regenerate without conversation")
            << R"({"action":"regenerate","conversation_id":"","message":""})" << 400;
    }

    void refusedBeforeStreaming()
    {
        QFETCH(QString, body);
        QFETCH(int, status);
        auto headers = _api->headers();
        // send is used instead of stream so the raw status and error body can be read; the error
        // text must be in Persian.
        const auto reply = _api->send("POST", "chat_stream.php", body.toStdString(), "application/json", headers);
        QCOMPARE(reply.status, status);
        QVERIFY(hasPersianLetter(reply.error()));
    }

    // A second account aims regenerate and send at the first account's conversation. Both get 404,
    // the same status as a conversation id that does not exist.
    void othersConversationsAreOutOfReach()
    {
        const auto id = _api->stream(promptBody("hi")).events.front().data.value("id", "");
        TestApi other(_server.port());
        other.signIn("09122000002");
        const auto body = promptBody("", id, "regenerate").dump();
        QCOMPARE(other.send("POST", "chat_stream.php", body, "application/json", other.headers()).status, 404);
        QCOMPARE(other.send("POST", "chat_stream.php", promptBody("x", id).dump(), "application/json", other.headers())
                     .status,
            404);
    }

    // Regenerate with an empty message adds no conversation event, and the new reply still refers
    // to the original prompt. The stored count stays at two, so the last assistant message is
    // replaced rather than appended.
    void regenerateReplacesTheLastReply()
    {
        const auto first = _api->stream(promptBody("Ideas for a weekend trip"));
        const auto id = first.events.front().data.value("id", "");
        const auto again = _api->stream(promptBody("", id, "regenerate"));
        QVERIFY(again.named("conversation").empty());
        const auto reply = doneContent(again);
        QVERIFY(reply.find("weekend trip") != std::string::npos);
        const auto messages = storedMessages(*_api, id);
        QCOMPARE(messages.size(), std::size_t(2));
        QCOMPARE(messages[1]["content"].get<std::string>(), reply);
    }

    // With a quota of 2, two sends finish and the third yields a single error event flagged
    // plan_quota_reached. Usage then reads used 2 of limit 2, so the refused send is not counted.
    void basicPlanQuota()
    {
        ServerProcess server({ "--basic-quota", "2" });
        QVERIFY(server.start());
        TestApi api(server.port());
        api.signIn("09122000003");
        QCOMPARE(api.stream(promptBody("hi")).events.back().name, std::string("done"));
        QCOMPARE(api.stream(promptBody("hi")).events.back().name, std::string("done"));
        const auto refused = api.stream(promptBody("hi"));
        QCOMPARE(refused.events.size(), std::size_t(1));
        QCOMPARE(refused.events[0].name, std::string("error"));
        QVERIFY(refused.events[0].data["plan_quota_reached"] == true);
        QVERIFY(hasPersianLetter(refused.events[0].data.value("message", "")));
        const auto usage = api.get("settings.php").json["usage"];
        QCOMPARE(usage["used"].get<int>(), 2);
        QCOMPARE(usage["limit"].get<int>(), 2);
    }

    // A fresh account on the shared server starts on the basic plan. Its image request is refused
    // with image_limit_reached before any conversation is created.
    void imagesNeedAPaidPlanAndAWallet()
    {
        TestApi api(_server.port());
        api.signIn("09122000004");
        const auto basic = api.stream(promptBody("draw a cat", "", "image"));
        QCOMPARE(basic.events.size(), std::size_t(1));
        QVERIFY(basic.events[0].data["image_limit_reached"] == true);
        QVERIFY(api.get("conversations.php").json["conversations"].empty());

        // Buying the wallet package also moves the account to the pro plan, with a balance of
        // 100000.
        QVERIFY(!api.buyPackage("wallet_100k").empty());
        const auto settings = api.get("settings.php").json;
        QCOMPARE(settings["plan"].get<std::string>(), std::string("pro"));
        QCOMPARE(settings["wallet"]["balance"].get<int>(), 100000);

        // The image URL in the "image" event must be repeated in the done event's assistant_image.
        // The stored assistant message is a typed JSON document carrying that same URL.
        const auto capture = api.stream(promptBody("draw a cat on a roof", "", "image"));
        const auto images = capture.named("image");
        QCOMPARE(images.size(), std::size_t(1));
        const auto url = images[0]->data["images"][0]["url"].get<std::string>();
        QVERIFY(url.starts_with("/api/"));
        const auto done = capture.named("done");
        QCOMPARE(done.size(), std::size_t(1));
        QCOMPARE(done[0]->data["assistant_image"]["images"][0]["url"].get<std::string>(), url);

        // The URL serves a PNG (it starts with the standard PNG signature) of more than 1000
        // bytes. Without sign-in it answers 401, and for another account 404.
        const auto picture = api.get(url);
        QCOMPARE(picture.status, 200);
        QVERIFY(picture.body.starts_with("\x89PNG\r\n\x1a\n"));
        QVERIFY(picture.body.size() > 1000);
        TestApi stranger(_server.port());
        QCOMPARE(stranger.get(url).status, 401);
        stranger.signIn("09122000005");
        QCOMPARE(stranger.get(url).status, 404);

        const auto id = capture.events.front().data.value("id", "");
        const auto stored = nlohmann::json::parse(storedMessages(api, id)[1]["content"].get<std::string>());
        QCOMPARE(stored["__zelko_type"].get<std::string>(), std::string("generated_image"));
        QCOMPARE(stored["images"][0]["url"].get<std::string>(), url);
    }

    // A pro plan with an empty wallet still refuses images. After the 100000 package, exactly 20
    // images succeed before refusal and the balance ends at 0, which implies 100000 / 20 = 5000
    // per image.
    void paidAccountRunsOutOfWallet()
    {
        ServerProcess server({ "--plan", "pro" });
        QVERIFY(server.start());
        TestApi api(server.port());
        api.signIn("09122000006");
        QVERIFY(api.stream(promptBody("a tree", "", "image")).events[0].data["image_limit_reached"] == true);
        api.buyPackage("wallet_100k");
        int drawn = 0;
        // The cap of 25 ends the loop if the wallet never runs out; drawn would then be 25 and the
        // comparison fails.
        while (drawn < 25) {
            const auto capture = api.stream(promptBody("a tree", "", "image"));
            if (!capture.named("error").empty()) {
                QVERIFY(capture.named("error")[0]->data["image_limit_reached"] == true);
                break;
            }
            QCOMPARE(capture.named("image").size(), std::size_t(1));
            ++drawn;
        }
        QCOMPARE(drawn, 20);
        QCOMPARE(api.get("settings.php").json["wallet"]["balance"].get<int>(), 0);
    }

    void inlineImagesWhenAsked()
    {
        // With b64 delivery the image arrives inline as base64 in b64_json rather than as a URL.
        // The text deltas follow the Persian prompt.
        ServerProcess server({ "--plan", "pro", "--image-delivery", "b64" });
        QVERIFY(server.start());
        TestApi api(server.port());
        api.signIn("09122000007");
        api.buyPackage("wallet_100k");
        const auto capture = api.stream(promptBody("گل آفتابگردان بکش", "", "image"));
        const auto images = capture.named("image");
        QCOMPARE(images.size(), std::size_t(1));
        const auto bytes = QByteArray::fromBase64(
            QByteArray::fromStdString(images[0]->data["images"][0]["b64_json"].get<std::string>()));
        QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        QVERIFY(hasPersianLetter(capture.named("delta")[0]->data.value("content", "")));
    }

    void streamIsNotCompressed()
    {
        // The client offers gzip, deflate and br, yet the stream must come back with no
        // Content-Encoding and still end with done.
        const auto capture = _api->stream(promptBody("hi"), {}, { { "Accept-Encoding", "gzip, deflate, br" } });
        QCOMPARE(capture.contentEncoding, std::string());
        QCOMPARE(capture.events.back().name, std::string("done"));
    }

    void disconnectStopsTheStream()
    {
        // The second argument is called with the capture so far and returns true only while no
        // delta has arrived. The capture is expected to stop before done, after which the server
        // must log "client disconnected" within 3000 ms.
        const auto capture = _api->stream(promptBody("Write a long detailed essay about the sea"),
            [](const SseCapture &c) { return c.named("delta").empty(); });
        QVERIFY(capture.named("done").empty());
        const auto line = _server.waitForStderr("client disconnected", 3000);
        QVERIFY2(!line.isEmpty(), "the stream kept running after the client left");
    }

    // Fifty threads each build their own TestApi sharing the main token, so all streams count
    // against one account. The raised connections-per-client limit in initTestCase lets them run
    // at once.
    void manyStreamsAtOnce()
    {
        constexpr int streams = 50;
        std::vector<std::thread> threads;
        // Pre-sized so each thread writes only its own slot; with no shared growth, no lock is
        // needed. The QTest checks run on the test thread after every join.
        std::vector<std::string> endings(streams);
        for (int i = 0; i < streams; ++i) {
            threads.emplace_back([this, i, &endings] {
                TestApi api(_server.port());
                api.setToken(_api->token());
                const auto capture = api.stream(promptBody("Tips for studying"));
                // When no event arrived, the ending records the status and transport error so the
                // failure message shows why.
                endings[static_cast<std::size_t>(i)] = capture.events.empty()
                    ? "status " + std::to_string(capture.status) + " " + capture.transportErrorText
                    : capture.events.back().name;
            });
        }
        for (auto &t : threads) {
            t.join();
        }
        for (const auto &ending : endings) {
            QVERIFY2(ending == "done", ending.c_str());
        }
    }

    // stop() must return 0 for the run to pass.
    void cleanupTestCase() { QCOMPARE(_server.stop(), 0); }

private:
    // Restarted with the raised quota and connection limit in initTestCase, and shared by every
    // slot.
    ServerProcess _server;
    std::unique_ptr<TestApi> _api;
};

QTEST_GUILESS_MAIN(TestServerChat)
#include "tst_server_chat.moc"
