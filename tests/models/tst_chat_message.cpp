/*
 * Checks ChatMessage: fromJson reading one message object, and copyWith producing a changed copy.
 * The fromJson rows feed parsed JSON and compare each field, and copyWith is checked on a value
 * built with designated initializers. QTEST_GUILESS_MAIN runs the slots under a core application
 * with no GUI.
 */
#include "models/chat_message.h"

#include <QTest>

using zelko::ChatMessage;

class TestChatMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Content and created_at are kept verbatim, untrimmed. Role defaults to "assistant" when
    // missing or null, and other null fields become empty text. Non-string values become text:
    // numbers as written (the 13-digit id stays exact), booleans as "false", and objects and
    // arrays as compact JSON.
    void fromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("createdAt");
        QTest::newRow("complete") << QByteArray(
            R"({"id":"m1","role":"user","content":" Hi\n","created_at":"2024-01-02 03:04:05"})")
                                  << "m1"
                                  << "user"
                                  << " Hi\n"
                                  << "2024-01-02 03:04:05";
        QTest::newRow("no role is an assistant message") << QByteArray(R"({"id":"m2","content":"x"})") << "m2"
                                                         << "assistant"
                                                         << "x"
                                                         << "";
        QTest::newRow("numeric id") << QByteArray(R"({"id":1234567890123})") << "1234567890123"
                                    << "assistant"
                                    << ""
                                    << "";
        QTest::newRow("nulls take defaults")
            << QByteArray(R"({"id":null,"role":null,"content":null,"created_at":null})") << ""
            << "assistant"
            << ""
            << "";
        QTest::newRow("other kinds in text form")
            << QByteArray(R"({"id":2.5,"role":false,"content":{"a":1},"created_at":[2024]})") << "2.5"
            << "false"
            << R"({"a":1})"
            << "[2024]";
        QTest::newRow("streaming flag is not read") << QByteArray(R"({"isStreaming":true,"is_streaming":true})") << ""
                                                    << "assistant"
                                                    << ""
                                                    << "";
    }

    void fromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, id);
        QFETCH(QString, role);
        QFETCH(QString, content);
        QFETCH(QString, createdAt);
        const ChatMessage message = ChatMessage::fromJson(zelko::parseJson(json));
        QCOMPARE(message.id, id);
        QCOMPARE(message.role, role);
        QCOMPARE(message.content, content);
        QCOMPARE(message.createdAt, createdAt);
        // isStreaming is false for every row, even where the JSON sets either spelling of the
        // flag, so reading never marks a message as streaming.
        QVERIFY(!message.isStreaming);
    }

    void copyWith()
    {
        const ChatMessage original {
            .id = QStringLiteral("m"),
            .role = QStringLiteral("assistant"),
            .content = QStringLiteral("partial"),
            .createdAt = QStringLiteral("2024-01-01T10:00:00"),
            .isStreaming = true,
        };

        // copyWith takes an optional content and the new streaming flag and returns a new value.
        // The checks that follow show the source message is left unchanged.
        const ChatMessage finished = original.copyWith(QStringLiteral("final"), false);
        QCOMPARE(finished.id, original.id);
        QCOMPARE(finished.role, original.role);
        QCOMPARE(finished.createdAt, original.createdAt);
        QCOMPARE(finished.content, QStringLiteral("final"));
        QVERIFY(!finished.isStreaming);
        QCOMPARE(original.content, QStringLiteral("partial"));
        QVERIFY(original.isStreaming);

        // std::nullopt keeps the existing content, so only the streaming flag changes.
        const ChatMessage kept = finished.copyWith(std::nullopt, true);
        QCOMPARE(kept.content, QStringLiteral("final"));
        QVERIFY(kept.isStreaming);

        // An empty text is a given content, not a missing one.
        QCOMPARE(finished.copyWith(QString(), false).content, QString());
    }
};

QTEST_GUILESS_MAIN(TestChatMessage)
#include "tst_chat_message.moc"
