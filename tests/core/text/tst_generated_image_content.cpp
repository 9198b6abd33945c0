/*
 * Tests how GeneratedImageContent reads text that may be a JSON object describing generated
 * images. Each parse row gives the input, the prompt parse should report, the (b64_json, url)
 * pairs it should keep, and whether isGeneratedImage accepts the text. entriesOf flattens the
 * parsed images into those pairs so whole lists compare at once. The rows cover plain or broken
 * text, the __zelko_type marker, unusable entries, prompt fallback, non-string values, Unicode
 * white space and a nesting limit. A separate case checks which entry primaryImage picks.
 */
#include "core/text/generated_image_content.h"

#include <QTest>

using zelko::GeneratedImageContent;
using zelko::GeneratedImageEntry;
using zelko::ParsedGeneratedImage;

using Entries = QList<QPair<QString, QString>>;

namespace {

// Order is kept, so a row also fails when the right entries come back in the wrong order.
Entries entriesOf(const ParsedGeneratedImage &parsed)
{
    Entries entries;
    for (const GeneratedImageEntry &entry : parsed.images)
        entries.append({ entry.b64Json, entry.url });
    return entries;
}

// An object whose "x" member is nested `depth` lists deep, with one usable image.
QString nestedPayload(int depth)
{
    // For depth 3 this builds {"x":[[]],"images":[...]}: two lists inside the object. The depth
    // therefore counts the outer object as one level.
    return QStringLiteral("{\"x\":") + QString(u'[').repeated(depth - 1) + QString(u']').repeated(depth - 1)
        + QStringLiteral(",\"images\":[{\"url\":\"/a.png\"}]}");
}

} // namespace

class TestGeneratedImageContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<Entries>("images");
        QTest::addColumn<bool>("isImage");

        QTest::newRow("Markdown") << QStringLiteral("# Title\n\nSome **text**.") << QString() << Entries() << false;
        QTest::newRow("empty") << QString() << QString() << Entries() << false;
        QTest::newRow("blank") << QStringLiteral(" \n\u00A0") << QString() << Entries() << false;
        // A top-level list is rejected even though its element alone would be accepted.
        QTest::newRow("JSON list") << QStringLiteral("[{\"images\":[{\"url\":\"/a.png\"}]}]") << QString() << Entries()
                                   << false;
        QTest::newRow("broken JSON") << QStringLiteral("{\"images\":[{\"url\":\"/a.png\"}]") << QString() << Entries()
                                     << false;
        // Anything other than white space after the object rejects the whole text.
        QTest::newRow("text after the object")
            << QStringLiteral("{\"images\":[{\"url\":\"/a.png\"}]} and more") << QString() << Entries() << false;
        QTest::newRow("empty object") << QStringLiteral("{}") << QString() << Entries() << false;
        // The marker is not needed: usable images alone make the text an image.
        QTest::newRow("images without marker")
            << QStringLiteral("{\"images\":[{\"url\":\"/a.png\"}],\"prompt\":\"a cat\"}") << QStringLiteral("a cat")
            << Entries { { QString(), QStringLiteral("/a.png") } } << true;
        // The marker without images is not an image, yet the prompt is still reported.
        QTest::newRow("marked, no images")
            << QStringLiteral("{\"__zelko_type\":\"generated_image\",\"images\":[],\"prompt\":\"p\"}")
            << QStringLiteral("p") << Entries() << false;
        QTest::newRow("marked, images not a list")
            << QStringLiteral("{\"__zelko_type\":\"generated_image\",\"images\":{\"url\":\"/a.png\"}}") << QString()
            << Entries() << false;
        QTest::newRow("marker must be exact")
            << QStringLiteral("{\"__zelko_type\":\"generated_image \",\"prompt\":\"p\"}") << QString() << Entries()
            << false;
        // Entries with an empty url, a null b64_json, or neither field are dropped. Those with a
        // non-empty b64_json or url are kept, in order.
        QTest::newRow("unusable entries dropped")
            << QStringLiteral("{\"images\":[{\"url\":\"\"},{\"b64_json\":null},{\"mime_type\":\"image/png\"},"
                              "{\"b64_json\":\"AAAA\"},{\"url\":\"https://cdn.test/b.png\"}]}")
            << QString()
            << Entries { { QStringLiteral("AAAA"), QString() },
                   { QString(), QStringLiteral("https://cdn.test/b.png") } }
            << true;
        QTest::newRow("only unusable entries")
            << QStringLiteral("{\"images\":[{\"url\":\"\"},{}]}") << QString() << Entries() << false;
        // Only object elements are read. The object inside the nested list is not reached.
        QTest::newRow("non-object elements skipped")
            << QStringLiteral("{\"images\":[1,\"x\",null,[{\"url\":\"/in-list.png\"}],{\"url\":\"/a.png\"}]}")
            << QString() << Entries { { QString(), QStringLiteral("/a.png") } } << true;
        QTest::newRow("revised prompt") << QStringLiteral(
            "{\"images\":[{\"url\":\"/a.png\"}],\"revised_prompt\":\"r\"}")
                                        << QStringLiteral("r") << Entries { { QString(), QStringLiteral("/a.png") } }
                                        << true;
        // A null prompt falls back to revised_prompt, but an empty string in the next row is kept
        // as the prompt.
        QTest::newRow("null prompt falls back")
            << QStringLiteral("{\"images\":[{\"url\":\"/a.png\"}],\"prompt\":null,\"revised_prompt\":\"r\"}")
            << QStringLiteral("r") << Entries { { QString(), QStringLiteral("/a.png") } } << true;
        QTest::newRow("empty prompt is a prompt")
            << QStringLiteral("{\"images\":[{\"url\":\"/a.png\"}],\"prompt\":\"\",\"revised_prompt\":\"r\"}")
            << QString() << Entries { { QString(), QStringLiteral("/a.png") } } << true;
        // Non-string values come back as their JSON text: the number 12, the object written
        // compactly, and 7.0 as written rather than 7.
        QTest::newRow("values in their text form")
            << QStringLiteral("{\"images\":[{\"b64_json\":12,\"url\":{\"a\":[1,true]}}],\"prompt\":7.0}")
            << QStringLiteral("7.0") << Entries { { QStringLiteral("12"), QStringLiteral("{\"a\":[1,true]}") } }
            << true;
        // The BOM, no-break space and ideographic space count as white space around the object,
        // and the non-ASCII path is kept as is.
        QTest::newRow("Unicode white space around")
            << QStringLiteral("\uFEFF\u00A0 {\"images\":[{\"url\":\"/تصویر.png\"}]}\u3000\n") << QString()
            << Entries { { QString(), QStringLiteral("/تصویر.png") } } << true;
        QTest::newRow("data URL kept as written")
            << QStringLiteral("{\"images\":[{\"b64_json\":\"data:image/png;base64,AAAA\"}]}") << QString()
            << Entries { { QStringLiteral("data:image/png;base64,AAAA"), QString() } } << true;
        QTest::newRow("nested at the limit") << nestedPayload(GeneratedImageContent::maximumNesting) << QString()
                                             << Entries { { QString(), QStringLiteral("/a.png") } } << true;
        QTest::newRow("nested beyond the limit")
            << nestedPayload(GeneratedImageContent::maximumNesting + 1) << QString() << Entries() << false;
        // The 2000 brackets sit inside a string and do not add nesting. The escaped quote does not
        // end the string early.
        QTest::newRow("brackets inside strings do not nest")
            << QStringLiteral("{\"images\":[{\"url\":\"/a.png\"}],\"x\":\"") + QString(u'[').repeated(2000)
                + QStringLiteral("\\\"\"}")
            << QString() << Entries { { QString(), QStringLiteral("/a.png") } } << true;
        // 100000 unclosed brackets must still yield a plain non-image result with no prompt or
        // entries.
        QTest::newRow("deeply nested broken JSON")
            << QStringLiteral("{") + QString(u'[').repeated(100000) << QString() << Entries() << false;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, prompt);
        QFETCH(Entries, images);
        QFETCH(bool, isImage);
        const ParsedGeneratedImage parsed = GeneratedImageContent::parse(text);
        QCOMPARE(parsed.prompt, prompt);
        QCOMPARE(entriesOf(parsed), images);
        QCOMPARE(GeneratedImageContent::isGeneratedImage(text), isImage);
    }

    void primaryImage()
    {
        // With no entries there is no primary image.
        QVERIFY(!ParsedGeneratedImage().primaryImage().has_value());
        const GeneratedImageEntry blank;
        const GeneratedImageEntry inline64 { QStringLiteral("AAAA"), QString() };
        const GeneratedImageEntry linked { QString(), QStringLiteral("/b.png") };
        // The blank first entry is passed over for the first usable one, the link, even though an
        // inline entry follows it.
        const ParsedGeneratedImage blankFirst { QString(), { blank, linked, inline64 } };
        QCOMPARE(blankFirst.primaryImage()->url, QStringLiteral("/b.png"));
        // With the inline entry first, it wins over the link, so position rather than kind
        // decides.
        const ParsedGeneratedImage inlineFirst { QString(), { inline64, linked } };
        QCOMPARE(inlineFirst.primaryImage()->b64Json, QStringLiteral("AAAA"));
        // No entry qualifies: the first one stands.
        const ParsedGeneratedImage allBlank { QString(), { blank, blank } };
        const auto onlyBlank = allBlank.primaryImage();
        QVERIFY(onlyBlank.has_value());
        // The entry returned is one of the blank ones, so callers must still check isUsable
        // themselves.
        QVERIFY(!onlyBlank->isUsable());
    }
};

QTEST_APPLESS_MAIN(TestGeneratedImageContent)
#include "tst_generated_image_content.moc"
