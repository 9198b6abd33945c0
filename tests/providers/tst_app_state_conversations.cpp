/*
 * Tests the conversation and folder operations of AppState against a scripted HTTP server, with no
 * real service. For each test, init registers a GET route that answers with two conversations and
 * one folder, points a StateScope at the server and builds an AppState with fastOptions. It then
 * awaits refreshConversations, so every test starts from that two-entry list. Each test adds its
 * own routes and awaits operations, then checks the recorded requests and the announced state.
 * lastChange turns the newest POST to the conversations endpoint into name=value strings so a
 * whole form can be compared in one QCOMPARE.
 */
#include "core/api/api_exception.h"
#include "providers/app_state.h"
#include "providers/expected_texts.h"
#include "providers/state_fixture.h"
#include "support/multipart.h"

#include <QTest>

using namespace zelko;
using namespace zelko::testing;
using namespace std::chrono_literals;

namespace {

const QByteArray messagesPath = "/api/messages.php";
const QByteArray conversationsPath = "/api/conversations.php";

// c-1 carries a folder and an updated_at value, and c-2 carries neither; the rename test relies on
// c-1's folder f-1 and updatedAt u1 surviving a local rename.
const QByteArray twoConversations
    = R"({"conversations":[{"id":"c-1","title":"First","folder_id":"f-1","updated_at":"u1"},)"
      R"({"id":"c-2","title":"Second"}],"folders":[{"id":"f-1","name":"Work"}]})";

QByteArray messagesOf(const QByteArray &text)
{
    // The text is spliced into the JSON without escaping, so it must not contain quotes or
    // backslashes; messagesOf("one") yields a single user message m-1 whose content is one.
    return R"({"messages":[{"id":"m-1","role":"user","content":")" + text + R"("}]})";
}

// The form fields of the last change sent to the conversations endpoint.
QList<QByteArray> lastChange(const ScriptedHttpServer &server)
{
    // Walking from the newest request backwards makes the latest matching POST win when a test
    // posts more than once.
    for (auto it = server.requests().crbegin(); it != server.requests().crend(); ++it) {
        if (it->method == "POST" && it->path == conversationsPath) {
            QList<QByteArray> fields;
            // Each multipart part becomes name=data in the order the parts were sent, e.g.
            // action=delete then id=c-1, so the comparison also checks field order.
            for (const MultipartPart &part : parseMultipart(*it))
                fields.append(part.name + '=' + part.data);
            return fields;
        }
    }
    // With no POST to the endpoint the result is an empty list, which never equals the expected
    // fields of a test.
    return {};
}

} // namespace

class TestAppStateConversations : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScriptedHttpServer> _server;
    std::unique_ptr<StateScope> _scope;
    std::unique_ptr<AppState> _state;

private Q_SLOTS:
    void init()
    {
        _server = std::make_unique<ScriptedHttpServer>();
        _server->route("GET", conversationsPath, ScriptedReply::json(200, twoConversations));
        _scope = std::make_unique<StateScope>(_server->origin());
        _state = std::make_unique<AppState>(fastOptions());
        ZELKO_AWAIT_VOID(_state->refreshConversations());
    }

    void cleanup()
    {
        // Teardown runs in the reverse of init's creation order: state, then scope, then server.
        _state.reset();
        _scope.reset();
        _server.reset();
    }

    // qWait keeps the event loop running for 500 ms after the last test before the application
    // exits.
    void cleanupTestCase() { QTest::qWait(500); }

    // While the new conversation loads, the previous messages stay and the loading flag is up.
    void openingShowsLoadingThenTheMessages()
    {
        _server->route("GET", messagesPath, ScriptedReply::json(200, messagesOf("one")));
        // The test expects the first open to get the reply with one and the second open to get the
        // delayed reply with two; the 100 ms delay keeps the second load in flight long enough to
        // be observed.
        _server->route("GET", messagesPath, ScriptedReply::json(200, messagesOf("two")).delayHead(100ms));
        ZELKO_AWAIT_VOID(_state->openConversation(QStringLiteral("c-1")));
        QList<QPair<bool, QStringList>> seen;
        // The callback runs on every announcement and records the loading flag together with the
        // shown contents, giving the exact sequence of states the user would see.
        AnnouncementLog log(*_state, [&] { seen.append({ _state->isLoadingConversation(), contentsOf(*_state) }); });

        ZELKO_AWAIT_VOID(_state->openConversation(QStringLiteral("c-2")));
        const QList<QPair<bool, QStringList>> expected {
            { true, { QStringLiteral("one") } },
            { false, { QStringLiteral("two") } },
        };
        // Exactly two announcements are expected: one when loading starts while the old message is
        // still shown, and one when the new messages land with loading cleared.
        QCOMPARE(seen, expected);
        QCOMPARE(_state->activeConversationId(), std::optional<QString>(QStringLiteral("c-2")));
    }

    void failedLoadLeavesTheConversationOpenAndEmpty()
    {
        // A 404 whose body carries an error field; the test expects that field's text to become
        // errorMessage.
        _server->route("GET", messagesPath, ScriptedReply::json(404, R"({"error":"no such conversation"})"));
        ZELKO_AWAIT_VOID(_state->openConversation(QStringLiteral("c-1")));
        QCOMPARE(_state->activeConversationId(), std::optional<QString>(QStringLiteral("c-1")));
        QVERIFY(_state->messages()->isEmpty());
        QCOMPARE(_state->errorMessage(), std::optional<QString>(QStringLiteral("no such conversation")));
        QVERIFY(!_state->isLoadingConversation());
    }

    // The user picked a second conversation before the first had loaded: the first load is dropped.
    void staleLoadIsDiscarded()
    {
        // The first reply is delayed 300 ms so it arrives after the second open has already
        // finished.
        _server->route("GET", messagesPath, ScriptedReply::json(200, messagesOf("first")).delayHead(300ms));
        _server->route("GET", messagesPath, ScriptedReply::json(200, messagesOf("second")));
        QCoro::Task<void> first = _state->openConversation(QStringLiteral("c-1"));
        // Two requests means init's conversations GET plus the c-1 messages GET, so the first load
        // is truly in flight before c-2 is opened.
        QTRY_COMPARE_WITH_TIMEOUT(_server->requests().size(), 2, 2000);
        ZELKO_AWAIT_VOID(_state->openConversation(QStringLiteral("c-2")));
        QCOMPARE(contentsOf(*_state), QStringList { QStringLiteral("second") });
        const MessageList shown = _state->messages();

        // Letting the stale load finish must leave the shown list unchanged, which the equality
        // check with shown confirms.
        ZELKO_AWAIT_VOID(std::move(first));
        QCOMPARE(_state->messages(), shown);
        QCOMPARE(_state->activeConversationId(), std::optional<QString>(QStringLiteral("c-2")));
        QVERIFY(!_state->isLoadingConversation());
    }

    // A new chat begun while a conversation loads stays a new chat; the load still ends the loading.
    void loadEndingAfterANewChatIsDiscarded()
    {
        _server->route("GET", messagesPath, ScriptedReply::json(200, messagesOf("late")).delayHead(200ms));
        QCoro::Task<void> opening = _state->openConversation(QStringLiteral("c-1"));
        ZELKO_AWAIT_VOID(_state->startNewChat());
        // startNewChat does not clear the loading flag; the pending c-1 load still owns it until
        // it ends.
        QVERIFY(_state->isLoadingConversation());
        ZELKO_AWAIT_VOID(std::move(opening));
        QVERIFY(_state->messages()->isEmpty());
        QVERIFY(!_state->activeConversationId());
        QVERIFY(!_state->isLoadingConversation());
    }

    void deletingTheOpenConversationStartsANewChat()
    {
        _server->route("GET", messagesPath, ScriptedReply::json(200, messagesOf("one")));
        _server->route("POST", conversationsPath, ScriptedReply::json(200, R"({"ok":true})"));
        ZELKO_AWAIT_VOID(_state->openConversation(QStringLiteral("c-1")));

        ZELKO_AWAIT_VOID(_state->deleteConversation(QStringLiteral("c-1")));
        QCOMPARE(lastChange(*_server), (QList<QByteArray> { "action=delete", "id=c-1" }));
        QCOMPARE(_state->conversations()->size(), 1);
        QCOMPARE(_state->conversations()->first().id, QStringLiteral("c-2"));
        QVERIFY(!_state->activeConversationId());
        QVERIFY(_state->messages()->isEmpty());
        // The list is not reloaded.
        QCOMPARE(std::count_if(_server->requests().cbegin(), _server->requests().cend(),
                     [](const RecordedRequest &request) {
                         // Only GETs of the conversations list are counted, and the single one
                         // expected is init's refresh, so the delete updated the list locally.
                         return request.method == "GET" && request.path == conversationsPath;
                     }),
            1);
    }

    void deletingAnotherConversationKeepsTheOpenOne()
    {
        _server->route("GET", messagesPath, ScriptedReply::json(200, messagesOf("one")));
        _server->route("POST", conversationsPath, ScriptedReply::json(200, R"({"ok":true})"));
        ZELKO_AWAIT_VOID(_state->openConversation(QStringLiteral("c-1")));
        const MessageList open = _state->messages();

        // Deleting c-2 while c-1 is open must leave the open messages, the active id and one
        // remaining conversation.
        ZELKO_AWAIT_VOID(_state->deleteConversation(QStringLiteral("c-2")));
        QCOMPARE(_state->messages(), open);
        QCOMPARE(_state->activeConversationId(), std::optional<QString>(QStringLiteral("c-1")));
        QCOMPARE(_state->conversations()->size(), 1);
    }

    void refusedDeleteChangesNothing()
    {
        _server->route("POST", conversationsPath, ScriptedReply::json(403, R"({"error":"refused"})"));
        const ConversationList before = _state->conversations();
        AnnouncementLog log(*_state);
        // The refused POST surfaces as an ApiException carrying the error text from the 403 body.
        ZELKO_AWAIT_FAILURE(failure, ApiException, _state->deleteConversation(QStringLiteral("c-1")));
        QCOMPARE(failure.message(), QStringLiteral("refused"));
        QCOMPARE(_state->conversations(), before);
        // No announcement at all means the list was not touched, not even briefly, before the
        // refusal came back.
        QCOMPARE(log.count(), 0);
    }

    // The new title shows before the reload, in the same place and folder; a failed reload leaves it.
    void renameShowsAtOnceAndSurvivesAFailedReload()
    {
        _server->route("POST", conversationsPath, ScriptedReply::json(200, R"({"ok":true})"));
        // After this route the list reload answers 500, so the rename's own reload fails after the
        // local change.
        _server->route("GET", conversationsPath, ScriptedReply::json(500, R"({"error":"list down"})"));
        ZELKO_AWAIT_VOID(_state->refreshConversations()); // the first list answers once more
        const ConversationList before = _state->conversations();
        AnnouncementLog log(*_state);

        ZELKO_AWAIT_FAILURE(
            failure, ApiException, _state->renameConversation(QStringLiteral("c-1"), QStringLiteral("Renamed")));
        QCOMPARE(failure.message(), QStringLiteral("list down"));
        // The single announcement is the local rename; the failed reload adds none and does not
        // undo it.
        QCOMPARE(log.count(), 1);
        QCOMPARE(lastChange(*_server), (QList<QByteArray> { "action=rename", "id=c-1", "title=Renamed" }));
        const ConversationList after = _state->conversations();
        QVERIFY(after != before);
        QCOMPARE(after->size(), 2);
        // The renamed entry stays first and keeps its folder and timestamp, so only the title was
        // replaced in place.
        QCOMPARE(after->at(0).title, QStringLiteral("Renamed"));
        QCOMPARE(after->at(0).folderId, std::optional<QString>(QStringLiteral("f-1")));
        QCOMPARE(after->at(0).updatedAt, QStringLiteral("u1"));
        QCOMPARE(after->at(1).title, QStringLiteral("Second"));
    }

    void filingWaitsForTheReload_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QList<QByteArray>>("fields");

        // Each row pairs the operation name that picks the call in the test with the exact form
        // fields it must post; moving out sends an empty folder_id for std::nullopt.
        QTest::newRow("move") << "move" << QList<QByteArray> { "action=move_to_folder", "id=c-2", "folder_id=f-1" };
        QTest::newRow("move out of folders")
            << "move out" << QList<QByteArray> { "action=move_to_folder", "id=c-1", "folder_id=" };
        QTest::newRow("create folder") << "create"
                                       << QList<QByteArray> { "action=create_folder", "name=Ideas", "icon=folder" };
        QTest::newRow("update folder") << "update"
                                       << QList<QByteArray> { "action=update_folder", "id=f-1", "name=Jobs",
                                              "icon=star" };
        QTest::newRow("delete folder") << "delete folder" << QList<QByteArray> { "action=delete_folder", "id=f-1" };
    }

    // Nothing changes locally: the reload is the only change, and only after the service agreed.
    void filingWaitsForTheReload()
    {
        QFETCH(QString, operation);
        QFETCH(QList<QByteArray>, fields);
        // The same success reply serves every row; its folder object is there for the create
        // operation.
        _server->route("POST", conversationsPath, ScriptedReply::json(200, R"({"ok":true,"folder":{"id":"f-9"}})"));
        QList<ConversationList> seen;
        AnnouncementLog log(*_state, [&] { seen.append(_state->conversations()); });
        const ConversationList before = _state->conversations();

        // The nested conditional maps each row's operation string to one AppState call; any
        // unmatched string falls through to deleteFolder.
        QCoro::Task<void> task = operation == u"move"
            ? _state->moveConversationToFolder(QStringLiteral("c-2"), QStringLiteral("f-1"))
            : operation == u"move out" ? _state->moveConversationToFolder(QStringLiteral("c-1"), std::nullopt)
            : operation == u"create"   ? _state->createFolder(QStringLiteral("Ideas"))
            : operation == u"update"
            ? _state->updateFolder(QStringLiteral("f-1"), QStringLiteral("Jobs"), QStringLiteral("star"))
            : _state->deleteFolder(QStringLiteral("f-1"));
        ZELKO_AWAIT_VOID(std::move(task));
        QCOMPARE(lastChange(*_server), fields);
        // Exactly one announcement, and it differs from the starting list, so the list changed
        // only through the reload after the POST succeeded.
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen.first() != before);
    }

    void refusedFilingDoesNotReload()
    {
        _server->route("POST", conversationsPath, ScriptedReply::json(400, R"({"error":"no such folder"})"));
        AnnouncementLog log(*_state);
        ZELKO_AWAIT_FAILURE(failure, ApiException, _state->deleteFolder(QStringLiteral("f-404")));
        QCOMPARE(log.count(), 0);
        // The last request being the POST shows that no list reload followed the refusal.
        QCOMPARE(_server->requests().last().method, QByteArray("POST"));
    }
};

QTEST_MAIN(TestAppStateConversations)
#include "tst_app_state_conversations.moc"
