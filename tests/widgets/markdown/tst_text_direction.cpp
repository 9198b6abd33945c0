/*
 * Data-driven tests for two helpers that choose a layout direction: textDirection for a plain
 * string, and inlineTextDirection for the inline content of parsed markdown, each with a fallback
 * direction. Each test slot reads its rows from the matching _data slot through QFETCH. The rows
 * show that the first strongly directional letter decides. Digits, punctuation, emoji and text
 * inside Unicode isolate marks are passed over, and inline code and bare addresses do not decide a
 * sentence. inlineContent parses the markdown with MarkdownParser and judges only the first block.
 */
#include "widgets/markdown/markdown_parser.h"
#include "widgets/markdown/text_direction.h"

#include <QTest>

using namespace zelko;

class TestTextDirection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void direction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::LayoutDirection>("fallback");
        QTest::addColumn<Qt::LayoutDirection>("expected");
        const auto rtl = Qt::RightToLeft;
        const auto ltr = Qt::LeftToRight;
        // Where the text should decide, each row passes a fallback opposite to the expected
        // result, so an implementation that just returned the fallback would fail.
        QTest::newRow("persian") << QString::fromUtf8("سلام دنیا") << ltr << rtl;
        QTest::newRow("english") << QStringLiteral("Hello world") << rtl << ltr;
        QTest::newRow("latin then persian") << QString::fromUtf8("Qt در ویندوز") << rtl << ltr;
        QTest::newRow("persian then latin") << QString::fromUtf8("نصب Qt") << ltr << rtl;
        // Digits count for neither side: in this row the Persian word after them decides, and in
        // the next row the Persian digits are passed over too, so the English word decides.
        QTest::newRow("digits then persian") << QString::fromUtf8("123 سلام") << ltr << rtl;
        QTest::newRow("persian digits then english") << QString::fromUtf8("۱۲۳ items") << rtl << ltr;
        QTest::newRow("punctuation then persian") << QString::fromUtf8("«سلام»") << ltr << rtl;
        QTest::newRow("punctuation then english") << QStringLiteral("- (hello)") << rtl << ltr;
        // Emoji are skipped like punctuation, so the first letter after them decides. Here that
        // letter is Persian; in the next row it is English.
        QTest::newRow("emoji then persian") << QString::fromUtf8("😀 سلام") << ltr << rtl;
        QTest::newRow("emoji then english") << QString::fromUtf8("😀🎉 hi") << rtl << ltr;
        QTest::newRow("arabic letters") << QString::fromUtf8("مرحبا") << ltr << rtl;
        QTest::newRow("hebrew") << QString::fromUtf8("שלום") << ltr << rtl;
        // U+2066 and U+2067 open an isolate and U+2069 closes it. The Latin letters inside the
        // isolate are skipped, so the Persian after it decides. In the next row the whole text is
        // isolated, and the result is still right-to-left rather than the left-to-right fallback.
        QTest::newRow("isolated latin is skipped") << QString::fromUtf8("\u2066abc\u2069 سلام") << ltr << rtl;
        QTest::newRow("only isolated text") << QString::fromUtf8("\u2067سلام\u2069") << ltr << rtl;
        // Text with no strong letter at all (empty, digits only, emoji only) returns the fallback
        // unchanged, so these rows pass the same direction as fallback and expected.
        QTest::newRow("empty, persian page") << QString() << rtl << rtl;
        QTest::newRow("empty, english page") << QString() << ltr << ltr;
        QTest::newRow("digits only") << QStringLiteral("12 345") << rtl << rtl;
        QTest::newRow("emoji only") << QString::fromUtf8("😀") << ltr << ltr;
    }

    void direction()
    {
        QFETCH(QString, text);
        QFETCH(Qt::LayoutDirection, fallback);
        QFETCH(Qt::LayoutDirection, expected);
        // Only the returned direction is checked, so one slot covers every row above.
        QCOMPARE(textDirection(text, fallback), expected);
    }

    // Inline code and bare addresses are laid out as isolated left-to-right units, so they do not
    // decide the direction of the sentence around them.
    void inlineContent_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<Qt::LayoutDirection>("fallback");
        QTest::addColumn<Qt::LayoutDirection>("expected");
        // Code spans and bare addresses are skipped, so the Persian words after them decide. A
        // link counts by its visible text, so in the third row "Google" makes the line
        // left-to-right despite the Persian that follows.
        QTest::newRow("code first in persian")
            << QString::fromUtf8("`npm install` را اجرا کنید") << Qt::LeftToRight << Qt::RightToLeft;
        QTest::newRow("address first in persian")
            << QString::fromUtf8("https://x.y را ببینید") << Qt::LeftToRight << Qt::RightToLeft;
        QTest::newRow("link text counts")
            << QString::fromUtf8("[Google](https://g.co) را باز کنید") << Qt::RightToLeft << Qt::LeftToRight;
        // When a code span is all there is, the result is left-to-right rather than the
        // right-to-left fallback. Bold markup is looked through, so the Persian inside it decides
        // before "this".
        QTest::newRow("only code") << QStringLiteral("`make all`") << Qt::RightToLeft << Qt::LeftToRight;
        QTest::newRow("bold persian") << QString::fromUtf8("**مهم:** this") << Qt::LeftToRight << Qt::RightToLeft;
    }

    void inlineContent()
    {
        QFETCH(QString, markdown);
        QFETCH(Qt::LayoutDirection, fallback);
        QFETCH(Qt::LayoutDirection, expected);
        const auto parsed = MarkdownParser::parse(markdown.toUtf8());
        // MarkdownParser::parse takes UTF-8 bytes. front() relies on every row producing at least
        // one block, and only that first block's inline content is judged.
        QCOMPARE(inlineTextDirection(parsed.blocks.front()->content, fallback), expected);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, because nothing here creates
// widgets.
QTEST_GUILESS_MAIN(TestTextDirection)
#include "tst_text_direction.moc"
