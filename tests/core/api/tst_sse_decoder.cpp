/*
 * Tests SseDecoder, which turns a server-sent-events body, fed in arbitrary pieces, into events
 * that each carry a name and JSON data. decode drives it the way a reader would: feed a piece,
 * drain next() until it gives nothing, repeat, then call finish() for a last block that has no
 * blank line after it. An SseFormatError stops decoding and its message is kept beside the events
 * already taken. Each event is flattened to "name|json" by describe. The tables cover framing,
 * cuts at awkward offsets, field rules, how data maps to JSON, trimming, malformed UTF-8 and the
 * cap on pending bytes.
 */
#include "core/api/sse_decoder.h"

#include <QTest>

using zelko::SseDecoder;
using zelko::SseEvent;
using zelko::SseFormatError;

namespace {

QString describe(const SseEvent &event)
{
    // toJsonBytes writes the data compactly, which is the form the expected strings use.
    return event.event + QLatin1Char('|') + QString::fromUtf8(zelko::toJsonBytes(event.data));
}

struct Decoded
{
    QStringList events;
    QString error; // empty when the body decoded to its end
};

// Feeds `body` cut at the byte offsets `cuts`, taking every event as soon as it is complete, then
// ends the body.
Decoded decode(const QByteArray &body, const QList<int> &cuts)
{
    Decoded decoded;
    SseDecoder decoder;
    try {
        int from = 0;
        // The body's size is added as the last end so the tail after the final cut is fed; with
        // size 20 and cuts {3, 9}, the pieces are [0,3), [3,9) and [9,20).
        QList<int> ends = cuts;
        ends.append(int(body.size()));
        for (int end : ends) {
            // Cuts must rise and stay within the body, or sliced gets a negative or overlong
            // length.
            decoder.feed(QByteArrayView(body).sliced(from, end - from));
            from = end;
            // Draining after every piece is what lets the malformed-input tests see the events
            // completed before the bad bytes.
            while (std::optional<SseEvent> event = decoder.next())
                decoded.events.append(describe(*event));
        }
        // finish gives the unterminated last block, if there is one.
        if (std::optional<SseEvent> last = decoder.finish())
            decoded.events.append(describe(*last));
    } catch (const SseFormatError &failure) {
        decoded.error = QString::fromUtf8(failure.what());
    }
    return decoded;
}

// Byte offsets of every occurrence of `needle` in `body`, plus `shift`.
QList<int> offsetsOf(const QByteArray &body, const QByteArray &needle, int shift)
{
    QList<int> offsets;
    // The search restarts one byte past each match, so overlapping matches count: "\n\n" in
    // "\n\n\n" gives 0 and 1.
    for (qsizetype at = body.indexOf(needle); at >= 0; at = body.indexOf(needle, at + 1))
        offsets.append(int(at) + shift);
    return offsets;
}

} // namespace

class TestSseDecoder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesBlocks_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<int>>("cuts");
        QTest::addColumn<QStringList>("expected");

        const QByteArray lfBody = "event: conversation\ndata: {\"id\":\"7\",\"title\":\"x\"}\n\nevent: delta\ndata: "
                                  "{\"content\":\"hi\"}\n\n";
        const QStringList lfEvents { QStringLiteral(R"(conversation|{"id":"7","title":"x"})"),
            QStringLiteral(R"(delta|{"content":"hi"})") };
        QByteArray crlfBody = lfBody;
        // Every LF becomes CR LF, so each blank line "\n\n" turns into "\r\n\r\n".
        crlfBody.replace("\n", "\r\n");
        QTest::newRow("LF framing") << lfBody << QList<int> {} << lfEvents;
        QTest::newRow("CR LF framing gives the same events") << crlfBody << QList<int> {} << lfEvents;
        // A shift of 1 cuts between the CR and the LF of each pair, so a piece ends on a CR whose
        // meaning depends on the next piece.
        QTest::newRow("CR LF pairs split between pieces") << crlfBody << offsetsOf(crlfBody, "\r\n", 1) << lfEvents;
        QTest::newRow("every byte its own piece") << crlfBody << [&] {
            QList<int> all;
            for (int i = 1; i < crlfBody.size(); ++i)
                all.append(i);
            return all;
        }() << lfEvents;
        // Here the cut falls between the two LFs that close a block.
        QTest::newRow("block end split between pieces") << lfBody << offsetsOf(lfBody, "\n\n", 1) << lfEvents;
        // The cuts give the pieces "dat", "a: {\"a" and "\":1}\n\n"; with no event line the name
        // defaults to message.
        QTest::newRow("block in three pieces") << QByteArray("data: {\"a\":1}\n\n") << QList<int> { 3, 9 }
                                               << QStringList { QStringLiteral(R"(message|{"a":1})") };

        // Blank lines outside a block give no event, and data that is JSON but not an object is
        // wrapped as {"raw": value}.
        QTest::newRow("runs of blank lines produce nothing")
            << QByteArray("\n\n\n\ndata: 1\n\n\n\n\n\r\n\r\ndata: 2\n\n\n") << QList<int> {}
            << QStringList { QStringLiteral(R"(message|{"raw":1})"), QStringLiteral(R"(message|{"raw":2})") };
        QTest::newRow("last block without a blank line")
            << QByteArray("data: 1\n\nevent: done\ndata: {\"ok\":true}") << QList<int> {}
            << QStringList { QStringLiteral(R"(message|{"raw":1})"), QStringLiteral(R"(done|{"ok":true})") };
        // White space left after the last block makes finish give nothing.
        QTest::newRow("only white space after the last block") << QByteArray(
            "data: 1\n\n \t\n  ") << QList<int> {} << QStringList { QStringLiteral(R"(message|{"raw":1})") };
        QTest::newRow("CR at the end of the body is trimmed")
            << QByteArray("data: 1\r") << QList<int> {} << QStringList { QStringLiteral(R"(message|{"raw":1})") };

        // A block with no data line still gives an event, with {} as its data.
        QTest::newRow("event line only") << QByteArray("event: ping\n\n") << QList<int> {}
                                         << QStringList { QStringLiteral("ping|{}") };
        QTest::newRow("data lines only") << QByteArray("data: {\"a\":1}\n\n") << QList<int> {}
                                         << QStringList { QStringLiteral(R"(message|{"a":1})") };
        // An empty event value gives an empty name, not the message default.
        QTest::newRow("event line without a value")
            << QByteArray("event:\ndata: 1\n\n") << QList<int> {} << QStringList { QStringLiteral(R"(|{"raw":1})") };
        QTest::newRow("JSON list") << QByteArray("data: [1,\"a\"]\n\n") << QList<int> {}
                                   << QStringList { QStringLiteral(R"(message|{"raw":[1,"a"]})") };
        QTest::newRow("JSON text, number, true, null")
            << QByteArray("data: \"t\"\n\ndata: 2.5\n\ndata: true\n\ndata: null\n\n") << QList<int> {}
            << QStringList { QStringLiteral(R"(message|{"raw":"t"})"), QStringLiteral(R"(message|{"raw":2.5})"),
                   QStringLiteral(R"(message|{"raw":true})"), QStringLiteral(R"(message|{"raw":null})") };
        QTest::newRow("plain words") << QByteArray("data: hello there\n\n") << QList<int> {}
                                     << QStringList { QStringLiteral(R"(message|{"raw":"hello there"})") };
        // Outside an error event, an empty data line becomes raw ""; row "error event with an
        // empty data line" instead gets a fixed fallback message.
        QTest::newRow("empty data line outside an error")
            << QByteArray("data:\n\n") << QList<int> {} << QStringList { QStringLiteral(R"(message|{"raw":""})") };
        // Data lines are joined with LF before parsing, so {"content": and "x"} join into one
        // object.
        QTest::newRow("two data lines are two halves of one object")
            << QByteArray("event: done\ndata: {\"content\":\ndata: \"x\"}\n\n") << QList<int> {}
            << QStringList { QStringLiteral(R"(done|{"content":"x"})") };
        // The joined text "one\ntwo" is not JSON, so it is kept as raw words.
        QTest::newRow("data lines of words joined with LF")
            << QByteArray("data: one\ndata: two\n\n") << QList<int> {}
            << QStringList { QStringLiteral(R"(message|{"raw":"one\ntwo"})") };
        QTest::newRow("data value trimmed on both sides") << QByteArray("data:    {\"a\":1}   \n\n") << QList<int> {}
                                                          << QStringList { QStringLiteral(R"(message|{"a":1})") };
        // Words in an error event are wrapped as {"message": text} rather than {"raw": ...}.
        QTest::newRow("error event with words")
            << QByteArray("event: error\ndata: quota used up\n\n") << QList<int> {}
            << QStringList { QStringLiteral(R"(error|{"message":"quota used up"})") };
        QTest::newRow("error event with an empty data line")
            << QByteArray("event: error\ndata: \n\n") << QList<int> {}
            << QStringList { QStringLiteral(R"(error|{"message":"خطا"})") };
        QTest::newRow("error event with a JSON object")
            << QByteArray("event: error\ndata: {\"message\":\"m\",\"code\":3}\n\n") << QList<int> {}
            << QStringList { QStringLiteral(R"(error|{"message":"m","code":3})") };
        QTest::newRow("event value with blanks around it")
            << QByteArray("event:   delta \t\ndata: 1\n\n") << QList<int> {}
            << QStringList { QStringLiteral(R"(delta|{"raw":1})") };
        QTest::newRow("a later event line replaces an earlier one") << QByteArray(
            "event: a\ndata: 1\nevent: b\n\n") << QList<int> {} << QStringList { QStringLiteral(R"(b|{"raw":1})") };
        // A line starting with a space is not taken as a field, so only the first data line
        // counts.
        QTest::newRow("indented field lines are ignored")
            << QByteArray("data: 1\n data: 2\n event: x\n\n") << QList<int> {}
            << QStringList { QStringLiteral(R"(message|{"raw":1})") };
        QTest::newRow("field names are case-sensitive") << QByteArray("Event: x\nDATA: 2\ndata: 1\n\n") << QList<int> {}
                                                        << QStringList { QStringLiteral(R"(message|{"raw":1})") };
        QTest::newRow("comment, id, retry and unknown lines are ignored")
            << QByteArray(": note\nid: 4\nretry: 100\nfoo: bar\ndata: 1\n\n") << QList<int> {}
            << QStringList { QStringLiteral(R"(message|{"raw":1})") };
        QTest::newRow("comment-only block still yields an event")
            << QByteArray(": keep-alive\n\n: ping\n:\n\n") << QList<int> {}
            << QStringList { QStringLiteral("message|{}"), QStringLiteral("message|{}") };
        // Only LF and CR LF end a line, so the CR stays inside the data.
        QTest::newRow("lone CR is not a line end") << QByteArray("data: a\rb\n\n") << QList<int> {}
                                                   << QStringList { QStringLiteral("message|{\"raw\":\"a\\rb\"}") };
        // The first piece is "data: a\r", so the decoder must wait for the next byte before it
        // knows the CR does not end a line.
        QTest::newRow("CR ending a piece without an LF after it") << QByteArray(
            "data: a\rb\n\n") << QList<int> { 8 } << QStringList { QStringLiteral("message|{\"raw\":\"a\\rb\"}") };

        // No-break space, em space, ideographic space and the line separator are all trimmed.
        QTest::newRow("Unicode white space trimmed like ASCII")
            << QStringLiteral("data:\u00a0\u2003{\"a\":1}\u3000\u2028 \n\n").toUtf8() << QList<int> {}
            << QStringList { QStringLiteral(R"(message|{"a":1})") };
        QTest::newRow("other Unicode letters are not white space")
            << QStringLiteral("data:\u200b1\n\n").toUtf8() << QList<int> {}
            << QStringList { QStringLiteral("message|{\"raw\":\"\u200b1\"}") };
        // The cut at 1 splits the three-byte mark, so its bytes arrive in two pieces.
        QTest::newRow("byte order mark is white space, so the first line is a field") << QByteArray(
            "\xEF\xBB\xBF"
            "event: x\ndata: 1\n\n") << QList<int> { 1 } << QStringList { QStringLiteral(R"(x|{"raw":1})") };
        QTest::newRow("Persian name and words")
            << QStringLiteral("event: پیام\ndata: سلام دنیا\n\n").toUtf8() << QList<int> {}
            << QStringList { QStringLiteral("پیام|{\"raw\":\"سلام دنیا\"}") };
        // At 20000 levels the data is not taken as JSON, and the event keeps it as raw text
        // instead of failing.
        const QByteArray deep = QByteArray(20000, '[') + QByteArray(20000, ']');
        QTest::newRow("data nested too deeply stays text")
            << "data: " + deep + "\n\n"
            << QList<int> {}
            << QStringList { QStringLiteral("message|{\"raw\":\"%1\"}").arg(QString::fromLatin1(deep)) };
        const QByteArray persian = QStringLiteral("data: {\"content\":\"سلام دنیا 👋\"}\n\n").toUtf8();
        QList<int> insideCharacters;
        // Collects the offset of every UTF-8 continuation byte (10xxxxxx), so each multi-byte
        // character is cut at each of its inner points.
        for (int i = 1; i < persian.size(); ++i) {
            if ((quint8(persian.at(i)) & 0xC0) == 0x80)
                insideCharacters.append(i);
        }
        QTest::newRow("characters split between pieces")
            << persian << insideCharacters << QStringList { QStringLiteral("message|{\"content\":\"سلام دنیا 👋\"}") };
    }

    void decodesBlocks()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<int>, cuts);
        QFETCH(QStringList, expected);
        const Decoded decoded = decode(body, cuts);
        // An empty error means the body decoded to its end.
        QCOMPARE(decoded.error, QString());
        QCOMPARE(decoded.events, expected);
    }

    void malformedInputFailsAfterCompleteEvents_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<int>>("cuts");
        QTest::addColumn<QStringList>("expected");

        const QStringList two { QStringLiteral(R"(message|{"raw":1})"), QStringLiteral(R"(message|{"raw":2})") };
        // The first two blocks take 9 bytes each, so cut 18 starts the second piece at the block
        // with the bad byte.
        QTest::newRow("invalid byte in a later piece")
            << QByteArray("data: 1\n\ndata: 2\n\ndata: \xff\n\n") << QList<int> { 18 } << two;
        QTest::newRow("invalid byte in the same piece")
            << QByteArray("data: 1\n\ndata: 2\n\ndata: \xff\n\n") << QList<int> {} << two;
        // The block holding "data: 3" never closes before the bad byte, so it gives no event.
        QTest::newRow("unfinished block before the invalid byte is dropped")
            << QByteArray("data: 1\n\ndata: 2\n\ndata: 3\xfe\n\n") << QList<int> {} << two;
        // These bad bytes stand outside any field, after the last complete block.
        QTest::newRow("overlong form") << QByteArray("data: 1\n\ndata: 2\n\n\xc0\xaf") << QList<int> {} << two;
        QTest::newRow("surrogate") << QByteArray("data: 1\n\ndata: 2\n\n\xed\xa0\x80") << QList<int> {} << two;
        QTest::newRow("beyond U+10FFFF") << QByteArray("data: 1\n\ndata: 2\n\n\xf4\x90\x80\x80") << QList<int> {}
                                         << two;
        QTest::newRow("stray continuation byte") << QByteArray("data: 1\n\ndata: 2\n\n\x80") << QList<int> {} << two;
        // The third block's lead byte 0xD8 sits at offset 24, and cut 25 puts the following 'A',
        // which is not a continuation byte, in the next piece.
        QTest::newRow("character broken across pieces")
            << QByteArray("data: 1\n\ndata: 2\n\ndata: \xd8\x41\n\n") << QList<int> { 25 } << two;
        // Here the failure can only come from finish, since the body ends partway through a
        // character.
        QTest::newRow("body ends inside a character")
            << QByteArray("data: 1\n\ndata: 2\n\ndata: \xd8") << QList<int> {} << two;
    }

    void malformedInputFailsAfterCompleteEvents()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<int>, cuts);
        QFETCH(QStringList, expected);
        const Decoded decoded = decode(body, cuts);
        QCOMPARE(decoded.events, expected);
        // Only the mention of UTF-8 is checked, not the rest of the message.
        QVERIFY2(decoded.error.contains(QLatin1String("UTF-8")), qPrintable(decoded.error));
    }

    // Each call to next gives at most one event, even when several are complete, and feeding more
    // keeps the buffered ones in order.
    void eventsAreCutOnlyWhenAskedFor()
    {
        SseDecoder decoder;
        decoder.feed("data: 1\n\ndata: 2\n\n");
        QCOMPARE(describe(*decoder.next()), QStringLiteral(R"(message|{"raw":1})"));
        decoder.feed("data: 3\n\n");
        QCOMPARE(describe(*decoder.next()), QStringLiteral(R"(message|{"raw":2})"));
        QCOMPARE(describe(*decoder.next()), QStringLiteral(R"(message|{"raw":3})"));
        QVERIFY(!decoder.next());
        QVERIFY(!decoder.finish());
    }

    // The unclosed block grows by 64 KiB per feed; while the total stays within maxPendingBytes,
    // next gives nothing, and one more chunk past the cap makes next throw.
    void openBlockIsBounded()
    {
        SseDecoder decoder;
        const QByteArray chunk(64 * 1024, 'x');
        decoder.feed("data: ");
        // The 6 counts the bytes of "data: ".
        qsizetype fed = 6;
        while (fed + chunk.size() <= SseDecoder::maxPendingBytes) {
            decoder.feed(chunk);
            fed += chunk.size();
            QVERIFY(!decoder.next());
        }
        decoder.feed(chunk);
        QVERIFY_THROWS_EXCEPTION(SseFormatError, decoder.next());
    }

    void manySmallBlocksAreNotBounded()
    {
        // Far more than the cap in total, but every block closes.
        SseDecoder decoder;
        // Each block is 1008 bytes, so each piece holds 1024 complete blocks and draining after
        // each feed clears them all.
        const QByteArray block = "data: " + QByteArray(1000, 'y') + "\n\n";
        QByteArray piece;
        for (int i = 0; i < 1024; ++i)
            piece += block;
        int events = 0;
        for (int round = 0; round < 10; ++round) {
            decoder.feed(piece);
            while (decoder.next())
                ++events;
        }
        // Ten rounds of 1024 blocks, with none lost or merged.
        QCOMPARE(events, 10 * 1024);
    }
};

QTEST_GUILESS_MAIN(TestSseDecoder)
#include "tst_sse_decoder.moc"
