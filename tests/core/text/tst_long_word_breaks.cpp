/*
 * Tests LongWordBreaks, which chooses positions for zero-width spaces so that no stretch between
 * line-break opportunities exceeds LongWordBreaks::longest characters. longestUnbroken measures a
 * text with QTextBoundaryFinder's line rules. The first test checks that inserting the positions
 * bounds that measure, adds one character per position and changes nothing else. It also checks
 * that no break splits a surrogate pair, or a grapheme cluster unless that cluster is longer than
 * the spacing. The second test checks that inside one long run consecutive positions are at most
 * spacing apart.
 */
#include "core/text/long_word_breaks.h"

#include <QTest>
#include <QTextBoundaryFinder>

using namespace zelko;

namespace {

// The longest distance between two line-break opportunities of `text`, its ends included.
qsizetype longestUnbroken(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    qsizetype longest = 0;
    qsizetype previous = 0;
    // toNextBoundary returns -1 past the end, which stops the loop, and the start at 0 is never
    // counted: for "ab cd" the boundaries 3 and 5 give stretches of 3 and 2, so the result is 3.
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        longest = std::max(longest, next - previous);
        previous = next;
    }
    return longest;
}

// Letters and digits with no break opportunity between them, so repeating the unit makes one long
// word.
const QString base64Unit = QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0NTY3ODk");

} // namespace

class TestLongWordBreaks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boundsUnbrokenStretches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("needsBreaks");
        const QString blob = base64Unit.repeated(50);
        QTest::newRow("prose") << QStringLiteral("a few words ").repeated(300) << false;
        // Exactly longest characters need no break; one character more needs one.
        QTest::newRow("word just short enough") << QString(LongWordBreaks::longest, u'x') << false;
        QTest::newRow("word one longer") << QString(LongWordBreaks::longest + 1, u'x') << true;
        QTest::newRow("base64 blob") << blob << true;
        QTest::newRow("blob inside prose")
            << QStringLiteral("see ") + blob + QStringLiteral(" and\nthen ") + blob << true;
        QTest::newRow("persian without spaces") << QString::fromUtf8("سلامدنیا").repeated(60) << true;
        QTest::newRow("surrogate pairs") << QStringLiteral("x\U0001D400").repeated(200) << true;
        QTest::newRow("combining marks") << QStringLiteral("e\u0301\u0323").repeated(200) << true;
        QTest::newRow("one cluster longer than the spacing")
            << (QStringLiteral("a") + QString(40, QChar(0x0301))).repeated(20) << true;
        QTest::newRow("words joined by no-break spaces") << QStringLiteral("abc\u00A0").repeated(100) << true;
        // Ideographs may break between any two of them: nothing to add.
        QTest::newRow("ideographs") << QString(2000, QChar(0x4E00)) << false;
        QTest::newRow("hyphenated") << QStringLiteral("ab-").repeated(500) << false;
    }

    void boundsUnbrokenStretches()
    {
        QFETCH(QString, text);
        QFETCH(bool, needsBreaks);
        const QList<qsizetype> positions = LongWordBreaks::positions(text);
        QCOMPARE(!positions.isEmpty(), needsBreaks);
        const QString laidOut = LongWordBreaks::inserted(text, positions);
        // Each position inserts exactly one character, and removing the zero-width spaces gives
        // back the text unchanged.
        QCOMPARE(laidOut.size(), text.size() + positions.size());
        QString withoutBreaks = laidOut;
        withoutBreaks.remove(LongWordBreaks::zeroWidthSpace);
        QCOMPARE(withoutBreaks, text);
        QVERIFY(longestUnbroken(laidOut) <= LongWordBreaks::longest);

        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
        qsizetype previous = 0;
        for (const qsizetype at : positions) {
            // Positions rise strictly, lie strictly inside the text and never fall between the
            // halves of a surrogate pair.
            QVERIFY(at > previous && at < text.size());
            QVERIFY(!text.at(at).isLowSurrogate());
            clusters.setPosition(at);
            // Only a cluster longer than the spacing is cut, and then between its marks.
            QVERIFY(clusters.isAtBoundary() || text.at(at).isMark());
            previous = at;
        }
    }

    // Inside a long stretch the opportunities come every few characters, so a line that ends on one
    // ends close to the edge.
    void breaksComeOftenInsideLongWords()
    {
        const QString blob = base64Unit.repeated(100);
        const QList<qsizetype> positions = LongWordBreaks::positions(blob);
        qsizetype previous = 0;
        for (const qsizetype at : positions) {
            QVERIFY(at - previous <= LongWordBreaks::spacing);
            previous = at;
        }
        // The tail after the last position is bounded by the spacing as well.
        QVERIFY(blob.size() - previous <= LongWordBreaks::spacing);
    }
};

QTEST_MAIN(TestLongWordBreaks)
#include "tst_long_word_breaks.moc"
