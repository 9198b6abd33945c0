/*
 * Feeds the markdown parser and the document layout with damaged, random and very large inputs,
 * and checks that nothing breaks. check() parses each input and walks every resulting block
 * through wellFormed(). That check enforces list and item pairing, the depth cap, and run bounds
 * against each block's text. Each test also pushes a share of its inputs through one
 * MarkdownDocumentLayout, reused across inputs, to exercise the full path. The tests ask only for
 * a consistent block shape and, in two of them, a positive height, never for a particular
 * rendering.
 */
#include "widgets/markdown/markdown_document_layout.h"
#include "widgets/markdown/markdown_parser.h"

#include <QRandomGenerator>
#include <QTest>

using namespace zelko;

namespace {

// Blocks must keep the shape the layout relies on, whatever the input: lists hold only items,
// items appear only in lists, and nothing nests deeper than the cap.
bool wellFormed(const MarkdownBlock &block, int depth)
{
    // Depth starts at 0 for each top-level block. A block exactly at maxContainerDepth still
    // passes, and its children fail.
    if (depth > MarkdownParser::maxContainerDepth)
        return false;
    // A list's children must all be ListItem blocks, and no other block may hold one. Comparing
    // the two booleans with != checks both directions in one test.
    const bool isList = block.kind == MarkdownBlockKind::BulletList || block.kind == MarkdownBlockKind::OrderedList;
    for (const MarkdownBlock &child : block.children) {
        if (isList != (child.kind == MarkdownBlockKind::ListItem))
            return false;
        if (!wellFormed(child, depth + 1))
            return false;
    }
    // Each run must be non-empty and lie inside its block's text. With text of 5 characters, a run
    // at start 3 with length 2 passes, and with length 3 it fails.
    for (const MarkdownRun &run : block.content.runs) {
        if (run.start < 0 || run.length <= 0 || run.start + run.length > block.content.text.size())
            return false;
    }
    return true;
}

// The parser is given the UTF-8 bytes of the text, so non-ASCII characters reach it as multi-byte
// sequences.
void check(const QString &markdown)
{
    const auto result = MarkdownParser::parse(markdown.toUtf8());
    // Every top-level block must come with exactly one restart offset. A mismatch fails before any
    // per-block check runs.
    QCOMPARE(result.blocks.size(), result.restartOffsets.size());
    for (const MarkdownBlockPtr &block : result.blocks)
        QVERIFY2(wellFormed(*block, 0), qPrintable(markdown));
}

// The sample mixes right-to-left and left-to-right text with most block and inline constructs:
// heading, emphasis, inline code, link, bare URL, nested ordered list, quote, aligned table,
// fenced code with a < sign, rule and strikethrough.
const char *const sample = "# عنوان\n\nمتن **پررنگ** و `code` با [پیوند](https://x.y) و https://a.b\n\n"
                           "- یک\n- two\n  1. nested\n\n> نقل قول\n\n| a | ب |\n|---|:-:|\n| 1 | ۲ |\n\n"
                           "```js\nlet a = b < c;\n```\n\n---\n\nپایان ~~خط~~.";

} // namespace

class TestMarkdownRobustness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each troublesome token at every position of a realistic reply.
    void tokenAtEveryPosition_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("angle bracket") << QStringLiteral("<");
        QTest::newRow("fence") << QStringLiteral("```");
        QTest::newRow("pipe") << QStringLiteral("|");
        QTest::newRow("line break") << QStringLiteral("\n");
        QTest::newRow("star") << QStringLiteral("*");
        QTest::newRow("bracket") << QStringLiteral("[");
        QTest::newRow("quote marker") << QStringLiteral("> ");
        QTest::newRow("list marker") << QStringLiteral("- ");
        QTest::newRow("backslash") << QStringLiteral("\\");
    }

    void tokenAtEveryPosition()
    {
        QFETCH(QString, token);
        const QString text = QString::fromUtf8(sample);
        MarkdownDocumentLayout document;
        document.setWidth(300);
        // The bound is inclusive, so the token also lands before the first and after the last
        // character. At i = 0 it leads the text, and at i = text.size() it trails it.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const QString variant = text.left(i) + token + text.mid(i);
            check(variant);
            // The whole path (flatten, build, lay out) for a share of them.
            if (i % 8 == 0) {
                // The same layout object takes each sampled variant in turn, so setMarkdown here
                // replaces the previous document rather than starting from an empty one.
                document.setMarkdown(variant);
                // A deadline that never expires means refine is not cut short by time before the
                // height is read.
                document.refine(QDeadlineTimer(QDeadlineTimer::Forever), nullptr);
                QVERIFY(document.height() > 0);
            }
        }
    }

    void randomInputs()
    {
        // The token pool mixes markdown syntax, entities, tabs, CRLF line ends, a surrogate-pair
        // emoji and a NUL character.
        const QStringList tokens = { "<", "```", "|", "-", "*", "`", "[", "]", "(", ")", "\n", "\n\n", " ", "  ", "#",
            ">", "1.", "a", QString::fromUtf8("س"), "&", "&amp;", ";", "_", "~~", "!", "\\", "\t", "www.", "http://",
            ":", "---", "|:-:|", "    ", "\r\n", QString::fromUtf8("😀"), QString(QChar(0)) };
        // The fixed seed makes the 3000 inputs the same on every run, so a failure can be
        // reproduced.
        QRandomGenerator random(20240611);
        MarkdownDocumentLayout document;
        document.setWidth(240);
        for (int n = 0; n < 3000; ++n) {
            QString text;
            // Lengths run from 0 to 119 tokens, so an empty input can occur.
            const int length = int(random.bounded(120));
            for (int i = 0; i < length; ++i)
                text += tokens[int(random.bounded(tokens.size()))];
            check(text);
            // Only every tenth input is laid out here, and no height is checked; refine only has
            // to return.
            if (n % 10 == 0) {
                document.setMarkdown(text);
                document.refine(QDeadlineTimer(QDeadlineTimer::Forever), nullptr);
            }
        }
    }

    void pathologicalInputs_data()
    {
        QTest::addColumn<QString>("markdown");
        // Each row repeats one construct thousands of times: unmatched openers, alternating
        // emphasis, uneven backtick runs, a 2000-column table, nested list markers, quote markers
        // and many short lines.
        QTest::newRow("open brackets") << QString(20000, QLatin1Char('['));
        QTest::newRow("emphasis runs") << QStringLiteral("*a **b ").repeated(5000);
        QTest::newRow("backticks") << QStringLiteral("`` ` ").repeated(5000);
        QTest::newRow("table columns") << QStringLiteral("|a").repeated(2000) + QStringLiteral("|\n")
                + QStringLiteral("|-").repeated(2000) + QStringLiteral("|\n") + QStringLiteral("|1").repeated(2000);
        // In markdown each "- " on the same line opens a list nested in the one before. Ten
        // thousand of them reach far past maxContainerDepth, so wellFormed passes only if nesting
        // stops at the cap.
        QTest::newRow("list markers") << QStringLiteral("- ").repeated(10000) + QStringLiteral("x");
        QTest::newRow("quotes") << QString(50000, QLatin1Char('>'));
        QTest::newRow("many lines") << QStringLiteral("x\n").repeated(50000);
    }

    void pathologicalInputs()
    {
        QFETCH(QString, markdown);
        check(markdown);
        MarkdownDocumentLayout document;
        document.setWidth(400);
        document.setMarkdown(markdown);
        // The height must be positive. layoutRange is then called with 0 and 2000 and only has to
        // return.
        QVERIFY(document.heightForWidth(400) > 0);
        document.layoutRange(0, 2000);
    }
};

QTEST_MAIN(TestMarkdownRobustness)
#include "tst_markdown_robustness.moc"
