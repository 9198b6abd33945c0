/*
 * Checks how ComposerAttachment::fromUploadReply reads the service's attachment object when the
 * picked file is "report.txt" of 77 bytes, and what toUserMessageAttachment then hands over. Each
 * row pairs a reply with the expected name, kind, url and size, or with refusal. The rows show
 * that the reply's fields win when usable and the picked file's name and size fill the gaps. A
 * missing, empty or null id refuses the reply.
 */
#include "widgets/composer/composer_attachment.h"

#include <QTest>

using namespace zelko;

// How the service's attachment object becomes a pending attachment of a picked file.
class TestComposerAttachment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows that expect refusal fill the later columns with empty values, and the test function
    // never fetches them.
    void readsTheUploadReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("url");
        QTest::addColumn<qint64>("size");
        // The picked file is "report.txt" of 77 bytes.
        QTest::newRow("complete") << QByteArray(R"({"id":5,"name":"a.pdf","kind":"document","url":"/f/5","size":12})")
                                  << true << "a.pdf"
                                  << "document"
                                  << "/f/5" << qint64(12);
        // The rows rank the names as follows: the reply's name first, then original_name (also
        // when name is null), then the picked file's name. Where the reply gives no kind, these
        // rows expect "code".
        QTest::newRow("original name when name missing")
            << QByteArray(R"({"id":"x","original_name":"b.txt"})") << true << "b.txt"
            << "code"
            << "" << qint64(77);
        QTest::newRow("name null falls back")
            << QByteArray(R"({"id":"x","name":null,"original_name":"c.md"})") << true << "c.md"
            << "code"
            << "" << qint64(77);
        QTest::newRow("picked name last") << QByteArray(R"({"id":"x"})") << true << "report.txt"
                                          << "code"
                                          << "" << qint64(77);
        // A reply kind of "document" gives way to "image" for "P.JPG", so an upper-case extension
        // counts too. The "complete" row keeps "document" for "a.pdf".
        QTest::newRow("image by name") << QByteArray(R"({"id":"x","name":"P.JPG","kind":"document"})") << true
                                       << "P.JPG"
                                       << "image"
                                       << "" << qint64(77);
        // A size given as the text "2048" is read as 2048. A fractional 2048.5 or a worded "big"
        // is not taken, and the picked file's 77 stands in.
        QTest::newRow("size as text") << QByteArray(R"({"id":"x","size":"2048"})") << true << "report.txt"
                                      << "code"
                                      << "" << qint64(2048);
        QTest::newRow("fractional size takes the file's")
            << QByteArray(R"({"id":"x","size":2048.5})") << true << "report.txt"
            << "code"
            << "" << qint64(77);
        QTest::newRow("worded size takes the file's")
            << QByteArray(R"({"id":"x","size":"big"})") << true << "report.txt"
            << "code"
            << "" << qint64(77);
        // An id of the number 5 is accepted in the "complete" row, so only an absent, empty or
        // null id refuses.
        QTest::newRow("empty id") << QByteArray(R"({"id":"","name":"a"})") << false << ""
                                  << ""
                                  << "" << qint64(0);
        QTest::newRow("missing id") << QByteArray(R"({"name":"a"})") << false << ""
                                    << ""
                                    << "" << qint64(0);
        QTest::newRow("null id") << QByteArray(R"({"id":null})") << false << ""
                                 << ""
                                 << "" << qint64(0);
    }

    void readsTheUploadReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, accepted);
        // The picked name and size passed here are the fallbacks the rows expect whenever the
        // reply lacks a usable field.
        const auto attachment = ComposerAttachment::fromUploadReply(parseJson(reply), QStringLiteral("report.txt"), 77);
        QCOMPARE(attachment.has_value(), accepted);
        // A refused reply ends the row before the other columns are fetched.
        if (!accepted)
            return;
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, url);
        QFETCH(qint64, size);
        const UserMessageAttachment sent = attachment->toUserMessageAttachment();
        // The id is checked against the attachment's own id rather than a column, since the rows
        // give it as a number in one row and as text in the others.
        QCOMPARE(sent.id, attachment->id);
        QCOMPARE(sent.name, name);
        QCOMPARE(sent.kind, kind);
        QCOMPARE(sent.url, url);
        QCOMPARE(sent.size, size);
    }
};

// No widgets are built, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestComposerAttachment)
#include "tst_composer_attachment.moc"
