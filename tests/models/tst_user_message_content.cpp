/*
 * Checks UserMessageContent, which packs a user message's text and attachments into one string,
 * and UserMessageAttachment, its per-file record. encode returns the text itself when there are no
 * attachments and otherwise a JSON object marked with __zelko_type set to "user_message"; parse
 * reverses this and returns any other content unchanged as plain text. The attachment record is
 * read and written as JSON with fixed defaults and key order, and looksLikeImage decides from the
 * kind or the file extension, which isImage must agree with.
 */
#include "core/text/user_message_content.h"

#include <QTest>

using zelko::UserMessageAttachment;
using zelko::UserMessageContent;

class TestUserMessageContent : public QObject
{
    Q_OBJECT

private:
    // Builds a record with designated initializers and derives url from the id, so every test
    // attachment has a predictable address.
    static UserMessageAttachment attachment(const QString &id, const QString &name, const QString &kind, qint64 size)
    {
        return { .id = id, .name = name, .kind = kind, .url = QStringLiteral("attachment.php?id=") + id, .size = size };
    }

private Q_SLOTS:
    void attachmentFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("url");
        QTest::addColumn<qint64>("size");
        // Missing or null fields give an empty id and url, the name "file", the kind "code" and
        // size 0.
        QTest::newRow("complete") << QByteArray(
            R"({"id":"a1","name":"report.pdf","kind":"document","url":"/files/a1","size":2048})")
                                  << "a1"
                                  << "report.pdf"
                                  << "document"
                                  << "/files/a1" << qint64(2048);
        QTest::newRow("defaults") << QByteArray("{}") << ""
                                  << "file"
                                  << "code"
                                  << "" << qint64(0);
        QTest::newRow("nulls") << QByteArray(R"({"id":null,"name":null,"kind":null,"url":null,"size":null})") << ""
                               << "file"
                               << "code"
                               << "" << qint64(0);
        // A numeric id is kept as its text, 15 becoming "15".
        QTest::newRow("numeric id") << QByteArray(R"({"id":15})") << "15"
                                    << "file"
                                    << "code"
                                    << "" << qint64(0);
        // Size accepts digit text like "2048", rejects any fraction even 2048.0 and words with 0,
        // and keeps values beyond 32 bits in the qint64.
        QTest::newRow("size as text") << QByteArray(R"({"size":"2048"})") << ""
                                      << "file"
                                      << "code"
                                      << "" << qint64(2048);
        QTest::newRow("size with a fraction") << QByteArray(R"({"size":2048.5})") << ""
                                              << "file"
                                              << "code"
                                              << "" << qint64(0);
        QTest::newRow("integral fraction size") << QByteArray(R"({"size":2048.0})") << ""
                                                << "file"
                                                << "code"
                                                << "" << qint64(0);
        QTest::newRow("size in words") << QByteArray(R"({"size":"big"})") << ""
                                       << "file"
                                       << "code"
                                       << "" << qint64(0);
        QTest::newRow("size beyond 32 bits") << QByteArray(R"({"size":5000000000})") << ""
                                             << "file"
                                             << "code"
                                             << "" << qint64(5000000000);
    }

    void attachmentFromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, url);
        QFETCH(qint64, size);
        const UserMessageAttachment read = UserMessageAttachment::fromJson(zelko::parseJson(json));
        QCOMPARE(read.id, id);
        QCOMPARE(read.name, name);
        QCOMPARE(read.kind, kind);
        QCOMPARE(read.url, url);
        QCOMPARE(read.size, size);
    }

    void attachmentToJsonKeepsKeyOrder()
    {
        const auto json
            = attachment(QStringLiteral("9"), QStringLiteral("عکس.png"), QStringLiteral("image"), 12).toJson();
        // Keys come out in the order id, name, kind, url, size, and the non-ASCII file name
        // appears as raw UTF-8 rather than escaped.
        QCOMPARE(zelko::toJsonBytes(json),
            QStringLiteral(R"({"id":"9","name":"عکس.png","kind":"image","url":"attachment.php?id=9","size":12})")
                .toUtf8());
    }

    // Expected results computed with node: /pattern/.test(name.toLowerCase()).
    void looksLikeImage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("image");
        // True when kind is exactly "image", or when the lowered name ends in a dot followed by
        // one of the listed extensions at the very end.
        QTest::newRow("kind image, any name") << "image"
                                              << "notes.txt" << true;
        QTest::newRow("kind is case-sensitive") << "Image"
                                                << "notes.txt" << false;
        QTest::newRow("capital extension") << "code"
                                           << "photo.JPG" << true;
        QTest::newRow("HEIC in capitals, any kind") << "document"
                                                    << "x.HEIC" << true;
        QTest::newRow("mixed case") << "code"
                                    << "x.PnG" << true;
        // The extension must close the name, so "a.jpg.txt", "x.jpgx" and names followed by a
        // newline, line separator or space are rejected.
        QTest::newRow("further extension") << "code"
                                           << "a.jpg.txt" << false;
        QTest::newRow("no dot") << "code"
                                << "jpg" << false;
        // Nothing is required before the dot, so ".png" and "x..gif" still count.
        QTest::newRow("dot only name") << "code"
                                       << ".png" << true;
        QTest::newRow("double dot") << "code"
                                    << "x..gif" << true;
        QTest::newRow("jpeg") << "code"
                              << "x.jpeg" << true;
        QTest::newRow("jpe") << "code"
                             << "x.jpe" << true;
        QTest::newRow("jfif") << "code"
                              << "x.jfif" << true;
        QTest::newRow("pjpeg") << "code"
                               << "x.pjpeg" << true;
        QTest::newRow("tif") << "code"
                             << "x.tif" << true;
        QTest::newRow("tiff") << "code"
                              << "x.tiff" << true;
        // Only "tif" and "tiff" are accepted, so the extra f in "tifff" fails.
        QTest::newRow("tifff") << "code"
                               << "x.tifff" << false;
        QTest::newRow("apng") << "code"
                              << "x.apng" << true;
        QTest::newRow("avif") << "code"
                              << "x.avif" << true;
        QTest::newRow("heif") << "code"
                              << "x.heif" << true;
        QTest::newRow("svg") << "code"
                             << "x.SVG" << true;
        QTest::newRow("webp") << "code"
                              << "x.webp" << true;
        QTest::newRow("bmp") << "code"
                             << "x.bmp" << true;
        QTest::newRow("ico") << "code"
                             << "x.ico" << true;
        QTest::newRow("extension followed by letters") << "code"
                                                       << "x.jpgx" << false;
        QTest::newRow("jg") << "code"
                            << "x.jg" << false;
        QTest::newRow("trailing newline") << "code"
                                          << "x.png\n"
                                          << false;
        QTest::newRow("trailing line separator") << "code" << QStringLiteral("x.jpg\u2028") << false;
        QTest::newRow("trailing blank") << "code"
                                        << "x.png " << false;
        // U+0130 lowers to i followed by a combining dot, so the lowered name does not end in
        // ".ico".
        QTest::newRow("dotted capital I does not lower to i") << "code" << QStringLiteral("x.\u0130CO") << false;
        QTest::newRow("persian name") << "code" << QStringLiteral("عکس.PNG") << true;
        QTest::newRow("path") << "code"
                              << "x/y.png" << true;
        QTest::newRow("empty") << ""
                               << "" << false;
    }

    void looksLikeImage()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(bool, image);
        QCOMPARE(UserMessageAttachment::looksLikeImage(kind, name), image);
        // isImage on a record built from the same kind and name must agree with the static check.
        const UserMessageAttachment record { .id = {}, .name = name, .kind = kind, .url = {}, .size = 0 };
        QCOMPARE(record.isImage(), image);
    }

    void encodeWithoutAttachmentsIsTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Hello";
        // Even text shaped like a payload is returned as it is when there are no attachments.
        QTest::newRow("looks like a payload") << R"({"__zelko_type":"user_message","text":"x"})";
        QTest::newRow("empty") << "";
    }

    void encodeWithoutAttachmentsIsTheText()
    {
        QFETCH(QString, text);
        QCOMPARE(UserMessageContent::encode(text, {}), text);
    }

    void encodeWritesPayload()
    {
        // The newline in the text is written as the JSON escape, and the attachments keep their
        // order.
        const QString encoded = UserMessageContent::encode(QStringLiteral("Look\nhere"),
            { attachment(QStringLiteral("1"), QStringLiteral("a.png"), QStringLiteral("image"), 10),
                attachment(QStringLiteral("2"), QStringLiteral("b.py"), QStringLiteral("code"), 20) });
        // Keys appear as marker, text, attachments, each attachment in the order shown by
        // attachmentToJsonKeepsKeyOrder.
        QCOMPARE(encoded,
            QStringLiteral(R"({"__zelko_type":"user_message","text":"Look\nhere","attachments":[)"
                           R"({"id":"1","name":"a.png","kind":"image","url":"attachment.php?id=1","size":10},)"
                           R"({"id":"2","name":"b.py","kind":"code","url":"attachment.php?id=2","size":20}]})"));
    }

    void roundTrip()
    {
        // The first file has kind "code" but a capital PNG extension, so it must still read as an
        // image after the round trip; its size is beyond 32 bits.
        const QList<UserMessageAttachment> attachments {
            attachment(QStringLiteral("7"), QStringLiteral("نمودار.PNG"), QStringLiteral("code"), 5000000000),
            attachment(QStringLiteral("8"), QStringLiteral("data.csv"), QStringLiteral("code"), 0),
        };
        // The text mixes a zero-width non-joiner and a newline, both of which must survive
        // encoding and parsing.
        const QString text = QStringLiteral("متن\u200cها\nline two");
        const auto parsed = UserMessageContent::parse(UserMessageContent::encode(text, attachments));
        QCOMPARE(parsed.text, text);
        QCOMPARE(parsed.attachments.size(), 2);
        for (qsizetype i = 0; i < attachments.size(); ++i) {
            QCOMPARE(parsed.attachments[i].id, attachments[i].id);
            QCOMPARE(parsed.attachments[i].name, attachments[i].name);
            QCOMPARE(parsed.attachments[i].kind, attachments[i].kind);
            QCOMPARE(parsed.attachments[i].url, attachments[i].url);
            QCOMPARE(parsed.attachments[i].size, attachments[i].size);
        }
        QVERIFY(parsed.attachments[0].isImage());
        QVERIFY(!parsed.attachments[1].isImage());
    }

    void parseKeepsPlainContent_data()
    {
        QTest::addColumn<QString>("content");
        // Plain content comes back untouched, padding included, with no attachments.
        QTest::newRow("plain prompt") << "  Hello there \n";
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "  \n ";
        QTest::newRow("object without marker") << R"({"text":"hi","attachments":[]})";
        QTest::newRow("other marker") << R"({"__zelko_type":"generated_image","text":"hi"})";
        QTest::newRow("marker not exact") << R"({"__zelko_type":"User_Message","text":"hi"})";
        QTest::newRow("json list") << R"([{"__zelko_type":"user_message"}])";
        QTest::newRow("broken json") << R"({"__zelko_type":"user_message","text":)";
        // A payload is found only when the trimmed content starts with a brace and the whole of it
        // parses as an object whose marker is exactly "user_message"; text before or after the
        // object disqualifies it.
        QTest::newRow("text before the brace") << R"(x {"__zelko_type":"user_message","text":"hi"})";
        // U+0085 is no white space to ECMAScript's trim, so the text does not begin with a brace.
        QTest::newRow("next line before payload")
            << QStringLiteral("\u0085{\"__zelko_type\":\"user_message\",\"text\":\"hi\"}");
        QTest::newRow("trailing words") << R"({"__zelko_type":"user_message","text":"hi"} and more)";
        // A marker that is present but wrong is not replaced by the unprefixed one.
        QTest::newRow("prefixed marker wins") << R"({"__zelko_type":"x","zelko_type":"user_message","text":"hi"})";
    }

    void parseKeepsPlainContent()
    {
        QFETCH(QString, content);
        const auto parsed = UserMessageContent::parse(content);
        QCOMPARE(parsed.text, content);
        QVERIFY(parsed.attachments.isEmpty());
    }

    void parsePayload_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("attachmentIds");
        // Padding around the payload is trimmed, but the text inside it keeps its spaces.
        QTest::newRow("padded payload") << "\n  {\"__zelko_type\":\"user_message\",\"text\":\" hi \"}  "
                                        << " hi " << QStringList {};
        // U+FEFF counts as white space to the trim, so the payload behind it is found.
        QTest::newRow("byte order mark before payload")
            << QStringLiteral("\uFEFF{\"__zelko_type\":\"user_message\",\"text\":\"hi\"}") << "hi" << QStringList {};
        QTest::newRow("unprefixed marker") << R"({"zelko_type":"user_message","text":"hi"})"
                                           << "hi" << QStringList {};
        // A null prefixed marker counts as absent, so the unprefixed one decides.
        QTest::newRow("null prefixed marker falls back")
            << R"({"__zelko_type":null,"zelko_type":"user_message","text":"hi"})"
            << "hi" << QStringList {};
        // text__ is used only when text is missing or null; an empty text string still wins.
        QTest::newRow("text__ when text missing") << R"({"__zelko_type":"user_message","text__":"alt"})"
                                                  << "alt" << QStringList {};
        QTest::newRow("text__ when text null") << R"({"__zelko_type":"user_message","text":null,"text__":"alt"})"
                                               << "alt" << QStringList {};
        QTest::newRow("text wins over text__") << R"({"__zelko_type":"user_message","text":"","text__":"alt"})"
                                               << "" << QStringList {};
        QTest::newRow("no text") << R"({"__zelko_type":"user_message"})"
                                 << "" << QStringList {};
        // A numeric text value is turned into its digits, 42 becoming "42".
        QTest::newRow("numeric text") << R"({"__zelko_type":"user_message","text":42})"
                                      << "42" << QStringList {};
        // Entries that are not objects are skipped, and the remaining attachments keep their
        // order.
        QTest::newRow("non-objects skipped")
            << R"({"__zelko_type":"user_message","text":"t","attachments":[{"id":"a"},"b",null,3,{"id":"c"}]})"
            << "t" << QStringList { "a", "c" };
        // An attachments value that is not a list gives no attachments, while the text is still
        // read.
        QTest::newRow("attachments not a list")
            << R"({"__zelko_type":"user_message","text":"t","attachments":{"id":"a"}})"
            << "t" << QStringList {};
    }

    void parsePayload()
    {
        QFETCH(QString, content);
        QFETCH(QString, text);
        QFETCH(QStringList, attachmentIds);
        const auto parsed = UserMessageContent::parse(content);
        QCOMPARE(parsed.text, text);
        QStringList ids;
        for (const auto &read : parsed.attachments)
            ids.append(read.id);
        QCOMPARE(ids, attachmentIds);
    }
};

// Runs the tests with a QCoreApplication and no GUI; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestUserMessageContent)
#include "tst_user_message_content.moc"
