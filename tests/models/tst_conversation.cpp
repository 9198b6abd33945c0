/*
 * Checks reading of the conversation list: Conversation and ConversationFolder fromJson for single
 * entries, and ConversationsData::fromJson for a whole reply holding both lists. Each table feeds
 * raw JSON through zelko::parseJson and compares selected fields. listReplyReadsEntries then
 * confirms that entries inside a reply are read with the same per-entry rules as the standalone
 * parsers.
 */
#include "models/conversation.h"

#include <QTest>

using zelko::ConversationFolder;
using zelko::ConversationsData;

class TestConversation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A missing or null title falls back to fallbackTitle, but an empty title is kept. id and
    // updated_at become text from any JSON kind, arrays as compact JSON. folderId is absent when
    // missing or null, but an empty string "" is a present value.
    void conversation_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<std::optional<QString>>("folderId");
        QTest::addColumn<QString>("updatedAt");
        const QString fallbackTitle = QStringLiteral("گفتگوی جدید");
        QTest::newRow("complete") << QByteArray(
            R"({"id":"c1","title":" Trip ","folder_id":"f2","updated_at":"2024-05-01 10:00:00"})")
                                  << "c1"
                                  << " Trip " << std::optional<QString>(QStringLiteral("f2")) << "2024-05-01 10:00:00";
        QTest::newRow("numbers in text form") << QByteArray(R"({"id":7,"title":null,"folder_id":3})") << "7"
                                              << fallbackTitle << std::optional<QString>(QStringLiteral("3")) << "";
        QTest::newRow("empty object") << QByteArray("{}") << "" << fallbackTitle << std::optional<QString>() << "";
        QTest::newRow("null folder is absent")
            << QByteArray(R"({"id":"c","folder_id":null})") << "c" << fallbackTitle << std::optional<QString>() << "";
        QTest::newRow("empty folder is kept") << QByteArray(R"({"id":"c","folder_id":""})") << "c" << fallbackTitle
                                              << std::optional<QString>(QString()) << "";
        QTest::newRow("empty title is kept") << QByteArray(R"({"title":""})") << ""
                                             << "" << std::optional<QString>() << "";
        QTest::newRow("other kinds") << QByteArray(R"({"id":true,"title":[1,"a"],"updated_at":1.5})") << "true"
                                     << R"([1,"a"])" << std::optional<QString>() << "1.5";
    }

    void conversation()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(std::optional<QString>, folderId);
        QFETCH(QString, updatedAt);
        const auto conversation = zelko::Conversation::fromJson(zelko::parseJson(json));
        QCOMPARE(conversation.id, id);
        QCOMPARE(conversation.title, title);
        QCOMPARE(conversation.folderId, folderId);
        QCOMPARE(conversation.updatedAt, updatedAt);
    }

    // A folder with only an id, or with null fields, gets the default name and the icon "folder".
    // updated_at appears in the first row but is not compared.
    void folder_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::newRow("complete") << QByteArray(R"({"id":"f1","name":"Work","icon":"work","updated_at":"x"})") << "f1"
                                  << "Work"
                                  << "work";
        QTest::newRow("only id") << QByteArray(R"({"id":3})") << "3" << QStringLiteral("پوشه") << "folder";
        QTest::newRow("nulls") << QByteArray(R"({"id":null,"name":null,"icon":null})") << "" << QStringLiteral("پوشه")
                               << "folder";
    }

    void folder()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, icon);
        const auto folder = ConversationFolder::fromJson(zelko::parseJson(json));
        QCOMPARE(folder.id, id);
        QCOMPARE(folder.name, name);
        QCOMPARE(folder.icon, icon);
    }

    // Entries keep their order from the reply, and array members that are not objects are skipped.
    // A list that is missing, null or not an array, or a reply that is not an object, gives empty
    // lists.
    void listReply_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("conversationIds");
        QTest::addColumn<QStringList>("folderIds");
        QTest::newRow("order kept") << QByteArray(
            R"({"conversations":[{"id":"b"},{"id":"a"},{"id":"c"}],"folders":[{"id":"2"},{"id":"1"}]})")
                                    << QStringList { "b", "a", "c" } << QStringList { "2", "1" };
        QTest::newRow("non-objects skipped")
            << QByteArray(R"({"conversations":["x",{"id":"a"},null,7,[],{"id":"b"}],"folders":[true,{"id":"f"}]})")
            << QStringList { "a", "b" } << QStringList { "f" };
        // A single object in place of the folders array is not treated as a one-item list, so it
        // yields no folders.
        QTest::newRow("folders as an object") << QByteArray(R"({"conversations":[{"id":"a"}],"folders":{"id":"f"}})")
                                              << QStringList { "a" } << QStringList {};
        QTest::newRow("missing lists") << QByteArray("{}") << QStringList {} << QStringList {};
        QTest::newRow("null lists") << QByteArray(R"({"conversations":null,"folders":null})") << QStringList {}
                                    << QStringList {};
        QTest::newRow("reply not an object") << QByteArray(R"([{"id":"a"}])") << QStringList {} << QStringList {};
    }

    void listReply()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, conversationIds);
        QFETCH(QStringList, folderIds);
        const ConversationsData data = ConversationsData::fromJson(zelko::parseJson(json));
        // Only ids are collected, which is enough to check order and skipping; the same list is
        // cleared and reused for the folders.
        QStringList ids;
        for (const auto &conversation : data.conversations)
            ids.append(conversation.id);
        QCOMPARE(ids, conversationIds);
        ids.clear();
        for (const auto &folder : data.folders)
            ids.append(folder.id);
        QCOMPARE(ids, folderIds);
    }

    void listReplyReadsEntries()
    {
        // The numeric id 7 and folder_id 3 come back as "7" and "3", and the null title comes back
        // as the default. The folder with only an id gets the default name and icon.
        const ConversationsData data = ConversationsData::fromJson(
            zelko::parseJson(R"({"conversations":[{"id":7,"title":null,"folder_id":3}],"folders":[{"id":3}]})"));
        QCOMPARE(data.conversations.size(), 1);
        QCOMPARE(data.conversations[0].id, QStringLiteral("7"));
        QCOMPARE(data.conversations[0].title, QStringLiteral("گفتگوی جدید"));
        QCOMPARE(data.conversations[0].folderId, QStringLiteral("3"));
        QCOMPARE(data.conversations[0].updatedAt, QString());
        QCOMPARE(data.folders.size(), 1);
        QCOMPARE(data.folders[0].id, QStringLiteral("3"));
        QCOMPARE(data.folders[0].name, QStringLiteral("پوشه"));
        QCOMPARE(data.folders[0].icon, QStringLiteral("folder"));
    }
};

QTEST_GUILESS_MAIN(TestConversation)
#include "tst_conversation.moc"
