/*
 * Checks how the conversation service reads the conversation list and posts each change. The run
 * helper maps every Change value to one service call, so one data-driven test can send each change
 * against the same scripted reply. Every change is checked as a multipart form on the single
 * conversations path, with the action part first and the remaining fields in a fixed order.
 * Failures are checked twice: through an ok:false envelope returned with status 200, and through
 * an HTTP 404. addEveryChange lists seven of the eight changes, leaving out moveToEmptyFolderId,
 * which only the field-order table uses.
 */
#include "core/api/api_exception.h"
#include "services/account_service_fixture.h"
#include "services/conversation_service.h"

using namespace zelko;
using namespace zelko::testing;

namespace {

const QByteArray conversationsPath = "/api/conversations.php";

// moveOutOfFolder and moveToEmptyFolderId differ only in passing std::nullopt versus an empty
// QString as the folder id.
enum class Change
{
    deleteConversation,
    rename,
    moveToFolder,
    moveOutOfFolder,
    moveToEmptyFolderId,
    createFolder,
    updateFolder,
    deleteFolder,
};

// createFolder yields a Task<ConversationFolder>, which cannot be returned where run needs a
// Task<void>. This coroutine awaits that task and drops the folder.
QCoro::Task<void> discardFolder(QCoro::Task<ConversationFolder> task)
{
    co_await std::move(task);
}

QCoro::Task<void> run(ConversationService &service, Change change)
{
    // Each case returns a task, so reaching the code after the switch means a Change outside the
    // enumerators.
    switch (change) {
    case Change::deleteConversation:
        return service.deleteConversation(QStringLiteral("c-1"));
    case Change::rename:
        // The title carries spaces, an ampersand and quotes, so the field-order table can prove it
        // is sent exactly as given.
        return service.rename(QStringLiteral("c-1"), QStringLiteral(" سفر & \"برنامه\" "));
    case Change::moveToFolder:
        return service.moveToFolder(QStringLiteral("c-1"), QStringLiteral("f-9"));
    case Change::moveOutOfFolder:
        return service.moveToFolder(QStringLiteral("c-1"), std::nullopt);
    case Change::moveToEmptyFolderId:
        return service.moveToFolder(QStringLiteral("c-1"), QString());
    case Change::createFolder:
        return discardFolder(service.createFolder(QStringLiteral(" Work ")));
    case Change::updateFolder:
        return service.updateFolder(QStringLiteral("f-9"), QStringLiteral("Work"), QStringLiteral("star"));
    case Change::deleteFolder:
        return service.deleteFolder(QStringLiteral("f-9"));
    }
    Q_UNREACHABLE();
}

void addEveryChange()
{
    QTest::newRow("delete") << Change::deleteConversation;
    QTest::newRow("rename") << Change::rename;
    QTest::newRow("move to folder") << Change::moveToFolder;
    QTest::newRow("move out of folder") << Change::moveOutOfFolder;
    QTest::newRow("create folder") << Change::createFolder;
    QTest::newRow("update folder") << Change::updateFolder;
    QTest::newRow("delete folder") << Change::deleteFolder;
}

} // namespace

Q_DECLARE_METATYPE(Change)

class TestConversationService : public QObject
{
    Q_OBJECT

private:
    SignedInService _service;

private Q_SLOTS:
    void init() { QVERIFY(_service.start()); }

    void fetchReadsTheList()
    {
        // The conversation with a null title must get the default title, numeric ids and folder
        // ids must come back as text, and "stray" must be skipped. The folder with only an id must
        // get the default name and the "folder" icon.
        _service.server->route("GET", conversationsPath,
            ScriptedReply::json(200,
                R"({"conversations":[{"id":7,"title":null,"folder_id":3},"stray",)"
                R"({"id":"c2","title":"Plans","folder_id":null,"updated_at":"2024-05-01 10:00:00"}],)"
                R"("folders":[{"id":3},{"id":"f2","name":"Work","icon":"star","updated_at":"x"}]})"));
        ConversationService service;
        ZELKO_AWAIT(data, service.fetch());

        QCOMPARE(_service.server->requests().size(), 1);
        const RecordedRequest &request = _service.server->requests().first();
        compareRequest(request, "GET", conversationsPath);
        // The list is fetched with a plain GET that has no body.
        QVERIFY(request.body.isEmpty());

        QCOMPARE(data.conversations.size(), 2);
        QCOMPARE(data.conversations[0].id, QStringLiteral("7"));
        QCOMPARE(data.conversations[0].title, QStringLiteral("گفتگوی جدید"));
        QCOMPARE(data.conversations[0].folderId, QStringLiteral("3"));
        QCOMPARE(data.conversations[1].id, QStringLiteral("c2"));
        QCOMPARE(data.conversations[1].title, QStringLiteral("Plans"));
        // A JSON null folder_id reads as no folder, not as an empty id.
        QCOMPARE(data.conversations[1].folderId, std::nullopt);
        QCOMPARE(data.conversations[1].updatedAt, QStringLiteral("2024-05-01 10:00:00"));
        QCOMPARE(data.folders.size(), 2);
        QCOMPARE(data.folders[0].name, QStringLiteral("پوشه"));
        QCOMPARE(data.folders[0].icon, QStringLiteral("folder"));
        QCOMPARE(data.folders[1].icon, QStringLiteral("star"));
    }

    void fetchOfNoObjectIsEmpty_data()
    {
        QTest::addColumn<QByteArray>("body");
        // A top-level array or an empty body leaves both lists empty instead of failing.
        QTest::newRow("list") << QByteArray(R"([{"id":"c"}])");
        QTest::newRow("empty body") << QByteArray();
    }

    void fetchOfNoObjectIsEmpty()
    {
        QFETCH(QByteArray, body);
        _service.server->route("GET", conversationsPath, ScriptedReply::json(200, body));
        ConversationService service;
        ZELKO_AWAIT(data, service.fetch());
        QVERIFY(data.conversations.isEmpty());
        QVERIFY(data.folders.isEmpty());
    }

    void changesSendTheirFieldsInOrder_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QList<QByteArray>>("parts");
        // formParts renders each part as "name = value", in the order sent.
        QTest::newRow("delete") << Change::deleteConversation << QList<QByteArray> { "action = delete", "id = c-1" };
        QTest::newRow("rename, title as given") << Change::rename
                                                << QList<QByteArray> { "action = rename", "id = c-1",
                                                       "title = " + QStringLiteral(" سفر & \"برنامه\" ").toUtf8() };
        QTest::newRow("move to folder") << Change::moveToFolder
                                        << QList<QByteArray> { "action = move_to_folder", "id = c-1",
                                               "folder_id = f-9" };
        // Leaving the part out would not take the conversation out of its folder.
        QTest::newRow("move out of folder sends an empty part")
            << Change::moveOutOfFolder << QList<QByteArray> { "action = move_to_folder", "id = c-1", "folder_id = " };
        // An empty id is treated like std::nullopt, and both send folder_id with an empty value.
        QTest::newRow("move to an empty folder id")
            << Change::moveToEmptyFolderId
            << QList<QByteArray> { "action = move_to_folder", "id = c-1", "folder_id = " };
        // The name is sent untrimmed (" Work "), and the icon is always "folder".
        QTest::newRow("create folder always with the plain symbol")
            << Change::createFolder << QList<QByteArray> { "action = create_folder", "name =  Work ", "icon = folder" };
        QTest::newRow("update folder") << Change::updateFolder
                                       << QList<QByteArray> { "action = update_folder", "id = f-9", "name = Work",
                                              "icon = star" };
        QTest::newRow("delete folder") << Change::deleteFolder
                                       << QList<QByteArray> { "action = delete_folder", "id = f-9" };
    }

    void changesSendTheirFieldsInOrder()
    {
        QFETCH(Change, change);
        QFETCH(QList<QByteArray>, parts);
        _service.server->route("POST", conversationsPath, ScriptedReply::json(200, R"({"ok":true})"));
        ConversationService service;
        ZELKO_AWAIT_VOID(run(service, change));
        QCOMPARE(_service.server->requests().size(), 1);
        const RecordedRequest &request = _service.server->requests().first();
        compareRequest(request, "POST", conversationsPath);
        // Changes go out as multipart/form-data; only the prefix is compared because the boundary
        // follows it.
        QVERIFY(request.header("Content-Type").startsWith("multipart/form-data"));
        QCOMPARE(formParts(request), parts);
    }

    // A change the service refused must not pass for done, whatever the status says.
    void refusedChangeFails_data()
    {
        QTest::addColumn<Change>("change");
        addEveryChange();
    }

    void refusedChangeFails()
    {
        QFETCH(Change, change);
        // The ok:false reply comes with status 200, so the change must fail on the envelope alone,
        // with the error text as message and no status code.
        _service.server->route(
            "POST", conversationsPath, ScriptedReply::json(200, R"({"ok":false,"error":"Not yours"})"));
        ConversationService service;
        const auto outcome = settle(run(service, change));
        const std::optional<ApiException> failure = outcome.failure<ApiException>();
        QVERIFY2(failure.has_value(), outcome.describe().constData());
        QCOMPARE(failure->message(), QStringLiteral("Not yours"));
        QCOMPARE(failure->statusCode(), std::nullopt);
    }

    void failedStatusReachesCaller_data()
    {
        QTest::addColumn<Change>("change");
        addEveryChange();
    }

    void failedStatusReachesCaller()
    {
        QFETCH(Change, change);
        // Here the HTTP status itself fails the call, and the 404 must stay on the exception next
        // to the reply's error text.
        _service.server->route(
            "POST", conversationsPath, ScriptedReply::json(404, R"({"error":"Conversation not found"})"));
        ConversationService service;
        const auto outcome = settle(run(service, change));
        const std::optional<ApiException> failure = outcome.failure<ApiException>();
        QVERIFY2(failure.has_value(), outcome.describe().constData());
        QCOMPARE(failure->message(), QStringLiteral("Conversation not found"));
        QCOMPARE(failure->statusCode(), 404);
    }

    void createFolderReadsTheReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        // The folder is read from the top level of the reply. When the keys are absent, or the
        // reply is not an object, the id is empty and the name and icon take their defaults.
        QTest::newRow("folder at the top level")
            << QByteArray(R"({"id":12,"name":"Work","icon":"folder","updated_at":"now"})") << "12"
            << "Work"
            << "folder";
        QTest::newRow("no folder keys") << QByteArray(R"({"ok":true})") << "" << QStringLiteral("پوشه") << "folder";
        QTest::newRow("no object") << QByteArray("[]") << "" << QStringLiteral("پوشه") << "folder";
    }

    void createFolderReadsTheReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, icon);
        _service.server->route("POST", conversationsPath, ScriptedReply::json(200, body));
        ConversationService service;
        // The name sent is "Work", yet two rows expect the default name, so the returned folder is
        // built from the reply alone.
        ZELKO_AWAIT(folder, service.createFolder(QStringLiteral("Work")));
        QCOMPARE(folder.id, id);
        QCOMPARE(folder.name, name);
        QCOMPARE(folder.icon, icon);
    }
};

QTEST_GUILESS_MAIN(TestConversationService)
#include "tst_conversation_service.moc"
