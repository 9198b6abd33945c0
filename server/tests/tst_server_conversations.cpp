/*
 * Tests conversation and folder management and message listing against one shared server with two
 * signed-in accounts. Conversations are created by streaming a prompt and read back through
 * conversations.php and messages.php. They are changed by form posts to conversations.php whose
 * "action" field picks the operation. refusedChanges creates one conversation per account on its
 * first data row and keeps the ids in members for later rows. After each refusal it checks that
 * the other account's conversation is still listed.
 */
#include "server_process.h"
#include "test_api.h"

#include <QTest>

namespace {

// A short greeting streams in a few events, which keeps conversation setup quick.
std::string newConversation(TestApi &api, const std::string &prompt = "hi")
{
    // Returns an empty id when the stream sent no "conversation" event, for example when the
    // prompt was refused.
    const auto capture = api.stream(promptBody(prompt));
    const auto created = capture.named("conversation");
    return created.empty() ? std::string() : created.front()->data.value("id", "");
}

// Linear search for the element whose "id" equals id; nullptr when absent, which the tests also
// use as a boolean. The pointer points into list and is valid only while that JSON value lives
// unchanged. An element without "id" reads as "" and would match an empty id.
const nlohmann::json *findById(const nlohmann::json &list, const std::string &id)
{
    for (const auto &item : list) {
        if (item.value("id", "") == id) {
            return &item;
        }
    }
    return nullptr;
}

} // namespace

class TestServerConversations : public QObject
{
    Q_OBJECT

private slots:
    // Two accounts give the ownership checks a foreign conversation to aim at.
    void initTestCase()
    {
        QVERIFY(_server.start());
        _api = std::make_unique<TestApi>(_server.port());
        QVERIFY(!_api->signIn("09121000001").empty());
        _other = std::make_unique<TestApi>(_server.port());
        QVERIFY(!_other->signIn("09121000002").empty());
    }

    // A never-used account must get empty arrays, not null or missing keys.
    void emptyAccountHasEmptyLists()
    {
        TestApi fresh(_server.port());
        fresh.signIn("09121000003");
        const auto list = fresh.get("conversations.php");
        QCOMPARE(list.status, 200);
        QVERIFY(list.json["conversations"].is_array() && list.json["conversations"].empty());
        QVERIFY(list.json["folders"].is_array() && list.json["folders"].empty());
    }

    // One walk through creating, renaming, filing, unfiling, editing and deleting; each step reads
    // the list back before the next relies on it.
    void conversationsAndFoldersLifecycle()
    {
        const auto first = newConversation(*_api, "hello");
        const auto second = newConversation(*_api, "hi");
        QVERIFY(!first.empty() && !second.empty() && first != second);

        auto list = _api->get("conversations.php").json;
        // A new conversation is listed with its prompt as the title and a null folder_id.
        QVERIFY(findById(list["conversations"], first));
        QCOMPARE((*findById(list["conversations"], first))["title"].get<std::string>(), std::string("hello"));
        QVERIFY((*findById(list["conversations"], first))["folder_id"].is_null());

        QCOMPARE(_api->postForm(
                         "conversations.php", { { "action", "rename" }, { "id", first }, { "title", "سفر به شیراز" } })
                     .status,
            200);
        const auto folder = _api->postForm(
            "conversations.php", { { "action", "create_folder" }, { "name", "کار" }, { "icon", "folder" } });
        QCOMPARE(folder.status, 200);
        // The folder's fields are read from the top level of the reply.
        const auto folderId = folder.text("id");
        QVERIFY(!folderId.empty());
        QCOMPARE(folder.text("name"), std::string("کار"));
        QCOMPARE(folder.text("icon"), std::string("folder"));

        for (const auto &id : { first, second }) {
            QCOMPARE(_api->postForm("conversations.php",
                             { { "action", "move_to_folder" }, { "id", id }, { "folder_id", folderId } })
                         .status,
                200);
        }
        list = _api->get("conversations.php").json;
        QCOMPARE((*findById(list["conversations"], first))["title"].get<std::string>(), std::string("سفر به شیراز"));
        QCOMPARE((*findById(list["conversations"], first))["folder_id"].get<std::string>(), folderId);

        // An empty folder_id takes the conversation out of its folder, and it then lists with a
        // null folder_id.
        QCOMPARE(_api->postForm(
                         "conversations.php", { { "action", "move_to_folder" }, { "id", second }, { "folder_id", "" } })
                     .status,
            200);
        QCOMPARE(_api->postForm("conversations.php",
                         { { "action", "update_folder" }, { "id", folderId }, { "name", "پروژه‌ها" },
                             { "icon", "work" } })
                     .status,
            200);
        list = _api->get("conversations.php").json;
        QVERIFY((*findById(list["conversations"], second))["folder_id"].is_null());
        QCOMPARE((*findById(list["folders"], folderId))["name"].get<std::string>(), std::string("پروژه‌ها"));
        QCOMPARE((*findById(list["folders"], folderId))["icon"].get<std::string>(), std::string("work"));

        // Deleting the folder keeps its conversations, outside any folder.
        QCOMPARE(
            _api->postForm("conversations.php", { { "action", "delete_folder" }, { "id", folderId } }).status, 200);
        list = _api->get("conversations.php").json;
        QVERIFY(!findById(list["folders"], folderId));
        QVERIFY(findById(list["conversations"], first));
        QVERIFY((*findById(list["conversations"], first))["folder_id"].is_null());

        // Deleting a conversation drops it from the list, and its messages then answer 404.
        QCOMPARE(_api->postForm("conversations.php", { { "action", "delete" }, { "id", first } }).status, 200);
        list = _api->get("conversations.php").json;
        QVERIFY(!findById(list["conversations"], first));
        QCOMPARE(_api->get("messages.php?conversation_id=" + first).status, 404);
    }

    // Columns: action, target id, an optional extra field name and value, and the expected status.
    // The targets "own" and "other" are replaced at run time by real ids; any other target is sent
    // literally.
    void refusedChanges_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("extraName");
        QTest::addColumn<QString>("extraValue");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown action") << "archive"
                                        << "own"
                                        << ""
                                        << "" << 400;
        QTest::newRow("delete unknown") << "delete"
                                        << "999999"
                                        << ""
                                        << "" << 404;
        QTest::newRow("delete not a number") << "delete"
                                             << "abc"
                                             << ""
                                             << "" << 404;
        // Extra text after the number must not match any row; the result is the same 404 as an
        // unknown id.
        QTest::newRow("delete injected id") << "delete"
                                            << "1 OR 1=1"
                                            << ""
                                            << "" << 404;
        // Another account's conversation answers 404, exactly like one that does not exist.
        QTest::newRow("delete someone else's") << "delete"
                                               << "other"
                                               << ""
                                               << "" << 404;
        QTest::newRow("rename someone else's") << "rename"
                                               << "other"
                                               << "title"
                                               << "x" << 404;
        QTest::newRow("rename to blanks") << "rename"
                                          << "own"
                                          << "title"
                                          << "   " << 400;
        QTest::newRow("move to unknown folder") << "move_to_folder"
                                                << "own"
                                                << "folder_id"
                                                << "999999" << 404;
        QTest::newRow("update unknown folder") << "update_folder"
                                               << "999999"
                                               << "name"
                                               << "x" << 404;
        QTest::newRow("delete unknown folder") << "delete_folder"
                                               << "999999"
                                               << ""
                                               << "" << 404;
        QTest::newRow("folder without name") << "create_folder"
                                             << ""
                                             << "name"
                                             << " " << 400;
    }

    void refusedChanges()
    {
        QFETCH(QString, action);
        QFETCH(QString, target);
        QFETCH(QString, extraName);
        QFETCH(QString, extraValue);
        QFETCH(int, status);
        // Data rows rerun this same function, so the two conversations are created only on the
        // first row and kept in members for later rows.
        if (_own.empty()) {
            _own = newConversation(*_api);
            _othersConversation = newConversation(*_other);
        }
        std::string id = target.toStdString();
        if (target == "own") {
            id = _own;
        } else if (target == "other") {
            id = _othersConversation;
        }
        std::vector<std::pair<std::string, std::string>> fields = { { "action", action.toStdString() }, { "id", id } };
        if (!extraName.isEmpty()) {
            fields.emplace_back(extraName.toStdString(), extraValue.toStdString());
        }
        // Each refusal, whatever its status, must carry a non-empty error message.
        const auto reply = _api->postForm("conversations.php", fields);
        QCOMPARE(reply.status, status);
        QVERIFY(!reply.error().empty());
        // Nothing of the other account changed.
        QVERIFY(findById(_other->get("conversations.php").json["conversations"], _othersConversation));
    }

    // Messages come back oldest first with their roles, and each has a string id and created_at.
    void messagesOfAConversation()
    {
        const auto id = newConversation(*_api, "hello there");
        const auto reply = _api->get("messages.php?conversation_id=" + id);
        QCOMPARE(reply.status, 200);
        const auto &messages = reply.json["messages"];
        QCOMPARE(messages.size(), std::size_t(2));
        QCOMPARE(messages[0]["role"].get<std::string>(), std::string("user"));
        QCOMPARE(messages[0]["content"].get<std::string>(), std::string("hello there"));
        QCOMPARE(messages[1]["role"].get<std::string>(), std::string("assistant"));
        QVERIFY(!messages[1]["content"].get<std::string>().empty());
        for (const auto &m : messages) {
            QVERIFY(m["id"].is_string() && m["created_at"].is_string());
        }
        // A list and a refusal are both JSON that no cache keeps.
        for (const auto &answer : { reply, _api->get("messages.php") }) {
            QCOMPARE(answer.header("Content-Type"), std::string("application/json; charset=utf-8"));
            QCOMPARE(answer.header("Cache-Control"), std::string("no-store"));
        }
        // A missing conversation_id is 400. Another account's id is 404, and that conversation is
        // not in the other account's list either.
        QCOMPARE(_api->get("messages.php").status, 400);
        QCOMPARE(_other->get("messages.php?conversation_id=" + id).status, 404);
        QVERIFY(!findById(_other->get("conversations.php").json["conversations"], id));
    }

    // The list is written straight from the rows: every character comes back as sent, and the body is
    // byte for byte the compact dump of the document it holds.
    void messageListKeepsEveryCharacter_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addRow("quotes and backslashes") << QStringLiteral(R"(say "hi" to C:\path\ and \"x\")");
        QTest::addRow("line breaks and tabs") << QStringLiteral("one\ttwo\nthree\r\nfour");
        // Covers control characters, including DEL, backspace and form feed, which JSON must
        // escape.
        QTest::addRow("control characters") << QStringLiteral("a\u0001b\u001fc\u007fd\be\ff");
        QTest::addRow("persian and emoji") << QString::fromUtf8("سلام \U0001F600 دنیا — «نقل»");
        QTest::addRow("markup and slashes") << QStringLiteral("</script> <b>bold</b> a/b");
        // The writer takes plain text in blocks (checked at every place of a block by its own test):
        // escapes among plain stretches and long mixed prose, here through the whole route.
        QTest::addRow("escapes across plain stretches")
            << QStringLiteral("abcdefg\"hijklmn\\opqrstu\n1234567\tABCDEFGH\u0002abcdefgh\"");
        QTest::addRow("long mixed prose") << QString::fromUtf8(
            "The reply mixes scripts: نوشته‌های فارسی with English words, «نقل» and \"quotes\",\n"
            "an emoji \U0001F600 after eight bytes, سپس دوباره English text ending in a backslash \\");
    }

    void messageListKeepsEveryCharacter()
    {
        QFETCH(QString, prompt);
        const std::string sent = prompt.toStdString();
        const auto id = newConversation(*_api, sent);
        QVERIFY(!id.empty());
        const auto reply = _api->get("messages.php?conversation_id=" + id);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json["messages"][0]["content"].get<std::string>(), sent);
        // The raw body must equal a compact dump (no indent, non-ASCII left as UTF-8, invalid
        // bytes replaced rather than thrown). The server must therefore escape each character
        // exactly as nlohmann::json does. Because nlohmann::json stores object keys sorted, the
        // server must also emit keys in sorted order.
        QCOMPARE(reply.body, reply.json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }

    void cleanupTestCase() { QCOMPARE(_server.stop(), 0); }

private:
    // Started once for every slot in this class.
    ServerProcess _server;
    std::unique_ptr<TestApi> _api;
    std::unique_ptr<TestApi> _other;
    // Empty until the first refusedChanges row creates it; reused by the later rows.
    std::string _own;
    std::string _othersConversation;
};

QTEST_GUILESS_MAIN(TestServerConversations)
#include "tst_server_conversations.moc"
