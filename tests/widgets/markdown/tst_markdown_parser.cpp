/*
 * Data-driven Qt tests for MarkdownParser::parse: each case feeds Markdown as UTF-8 and compares
 * test::dumpBlocks of the resulting blocks with a compact text form. In that form, block lines are
 * indented two spaces per nesting level, and a literal backslash-n marks a line break inside one
 * block. The anonymous-namespace helpers wrap the two parse modes and measure container depth.
 * Each _data function supplies rows to the slot of the same name, which QFETCHes its columns.
 * Beyond block and inline output, the tests check that text runs tile their block's text, that
 * deep nesting is capped, and the restart offsets recorded per block.
 */
#include "widgets/markdown/markdown_dump.h"
#include "widgets/markdown/markdown_parser.h"

#include <QTest>

using namespace zelko;

namespace {

// Parses with default options and returns only the dumped blocks, so most rows can be a single
// string comparison.
QString parsed(const QString &markdown)
{
    return test::dumpBlocks(MarkdownParser::parse(markdown.toUtf8()).blocks);
}

// Bare addresses found by the linear scan, as in a text with very many of them.
QString parsedScanningAddresses(const QString &markdown)
{
    // Differs from parsed only in passing 0 and true to parse; both helpers dump the same way, so
    // autolinks can compare their outputs string for string.
    return test::dumpBlocks(MarkdownParser::parse(markdown.toUtf8(), 0, true).blocks);
}

// Depth of containers (quotes, lists, items) down to the deepest block.
int containerDepth(const MarkdownBlock &block)
{
    // Counts nesting levels, not blocks: a leaf such as a paragraph adds 0, while any block with
    // children, and every ListItem or Quote even when empty, adds 1. For example, ul containing li
    // containing p gives p=0, li=0+1=1, ul=1+1=2.
    int deepest = 0;
    for (const MarkdownBlock &child : block.children)
        deepest = std::max(deepest, containerDepth(child));
    return deepest
        + (block.children.empty() && block.kind != MarkdownBlockKind::ListItem && block.kind != MarkdownBlockKind::Quote
                ? 0
                : 1);
}

} // namespace

// Each row's expected text uses p, h1 to h6, code, hr, ul, ol, li, quote and table as line
// prefixes; _ and ** mark emphasis and bold, <text>(url) an autolink and [text](url) a link.
class TestMarkdownParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blocks_data()
    {
        // Input Markdown, converted to UTF-8 by parsed.
        QTest::addColumn<QString>("markdown");
        // Dump of every top-level block, joined by real newlines.
        QTest::addColumn<QString>("expected");
        // A single newline inside a paragraph is expected as a space, while two trailing spaces or
        // a trailing backslash give a kept line break.
        QTest::newRow("soft break is a space") << "one\ntwo"
                                               << "p one two";
        QTest::newRow("hard break by spaces") << "one  \ntwo"
                                              << "p one\\ntwo";
        QTest::newRow("hard break by backslash") << "one\\\ntwo"
                                                 << "p one\\ntwo";
        QTest::newRow("inline styles") << "a **b** *c* ~~d~~ `e`"
                                       << "p a **b** _c_ ~~d~~ `e`";
        // The overlapping markers are expected to split into separate runs, each with its own
        // combination of bold and emphasis.
        QTest::newRow("nested emphasis") << "**bold *both***"
                                         << "p **bold **_**both**_";
        QTest::newRow("code span keeps markup") << "`**not bold**`"
                                                << "p `**not bold**`";
        QTest::newRow("link") << "see [the site](https://x.y/a?b=1)"
                              << "p see [the site](https://x.y/a?b=1)";
        // A link whose text holds styles is expected as several runs, each carrying the same URL.
        QTest::newRow("bold inside link") << "[**a** b](u)"
                                          << "p [**a**](u)[ b](u)";
        QTest::newRow("autolink www") << "go to www.example.com now"
                                      << "p go to <www.example.com>(http://www.example.com) now";
        QTest::newRow("autolink bare url") << "at https://x.y/p."
                                           << "p at <https://x.y/p>(https://x.y/p).";
        QTest::newRow("autolink angle") << "<https://x.y/a>"
                                        << "p <https://x.y/a>(https://x.y/a)";
        QTest::newRow("autolink email") << "write a@b.co"
                                        << "p write <a@b.co>(mailto:a@b.co)";
        QTest::newRow("link text that is another address") << "[https://a.b](https://c.d)"
                                                           << "p [https://a.b](https://c.d)";
        QTest::newRow("image becomes a link") << "![a photo](pic.png)"
                                              << "p [a photo](pic.png)";
        // Known named and numeric entities decode (decimal 1587 is an Arabic letter, hex 41 is A);
        // an unknown name such as &nosuch; stays as typed.
        QTest::newRow("entities") << "a &amp; b &#1587; &#x41; &zwnj; &nosuch;"
                                  << QString::fromUtf8("p a & b س A \u200C &nosuch;");
        // HTML tags, inline or as a block, are expected as plain text rather than markup.
        QTest::newRow("raw html stays text") << "<b>hi</b> <script>x</script>"
                                             << "p <b>hi</b> <script>x</script>";
        QTest::newRow("html block stays text") << "<div>\nx\n</div>"
                                               << "p <div> x </div>";
        QTest::newRow("atx headings") << "# a\n### b\n###### c"
                                      << "h1 a\nh3 b\nh6 c";
        QTest::newRow("setext heading") << "Title\n==="
                                        << "h1 Title";
        // The code dump is the info string, a pipe, then the body; the blank line and leading
        // spaces inside the fence are kept.
        QTest::newRow("fence with info") << "```python title=x\nprint(1)\n\n  y\n```"
                                         << "code python title=x|print(1)\\n\\n  y";
        QTest::newRow("fence keeps markup") << "```\n**a** <b> | c |\n```"
                                            << "code |**a** <b> | c |";
        // Tabs in code bodies must stay tabs, not be expanded to spaces, in fences, in fences
        // inside list items and in indented code.
        QTest::newRow("fence keeps tabs") << "```\n\tfoo\n  \tbar\n\t\n \t\nx\n```"
                                          << "code |\tfoo\\n  \tbar\\n\t\\n \t\\nx";
        QTest::newRow("fence inside a list keeps tabs") << "- a\n\n  ```\n  \tb\n  ```"
                                                        << "ul loose\n  li\n    p a\n    code |\tb";
        QTest::newRow("indented code keeps tabs") << "    \tx\n\ty"
                                                  << "code |\tx\\ny";
        // A fence with no closing line still yields a code block reaching the end of input.
        QTest::newRow("unclosed fence") << "```js\nlet a"
                                        << "code js|let a";
        QTest::newRow("empty fence") << "```\n```"
                                     << "code |";
        QTest::newRow("indented code") << "    code\n    more"
                                       << "code |code\\nmore";
        QTest::newRow("thematic break") << "a\n\n---\n\nb"
                                        << "p a\nhr\np b";
        // The letters after table give one alignment per column from the delimiter row: :-- is L,
        // :-: is C, --: is R and --- is D.
        QTest::newRow("gfm table") << "| a | b | c | d |\n|:--|:-:|--:|---|\n| 1 | **2** | 3 | 4 |"
                                   << "table LCRD\n  |a|b|c|d|\n  |1|**2**|3|4|";
        // A row with fewer cells than the header is padded with empty cells, so |1| becomes |1||.
        QTest::newRow("table with short row") << "|a|b|\n|---|---|\n|1|"
                                              << "table DD\n  |a|b|\n  |1||";
        QTest::newRow("table cell with pipe escape") << "|a|\n|---|\n|x \\| y|"
                                                     << "table D\n  |a|\n  |x | y|";
        // ol is followed by its start number, and each list by tight or loose; a loose list has a
        // blank line between items.
        QTest::newRow("nested lists") << "1. one\n2. two\n   - inner\n     - deeper\n3. three"
                                      << "ol 1 tight\n  li\n    p one\n  li\n    p two\n    ul tight\n      li\n"
                                         "        p inner\n        ul tight\n          li\n            p deeper\n"
                                         "  li\n    p three";
        QTest::newRow("ordered start") << "3. a\n4. b"
                                       << "ol 3 tight\n  li\n    p a\n  li\n    p b";
        QTest::newRow("loose list") << "- a\n\n- b"
                                    << "ul loose\n  li\n    p a\n  li\n    p b";
        // A task marker is shown after li as [ ] or [x].
        QTest::newRow("task items") << "- [ ] todo\n- [x] done"
                                    << "ul tight\n  li [ ]\n    p todo\n  li [x]\n    p done";
        QTest::newRow("empty item") << "-\n- b"
                                    << "ul tight\n  li\n  li\n    p b";
        QTest::newRow("quote with list") << "> q\n> - a\n\nafter"
                                         << "quote\n  p q\n  ul tight\n    li\n      p a\np after";
        // A line without > continues the quoted paragraph rather than starting a new block.
        QTest::newRow("quote lazy line") << "> a\nb"
                                         << "quote\n  p a b";
        QTest::newRow("persian") << QString::fromUtf8("سلام **دنیا**") << QString::fromUtf8("p سلام **دنیا**");
        QTest::newRow("empty") << ""
                               << "";
        // A NUL byte in the input is expected as U+FFFD, the replacement character.
        QTest::newRow("null character") << QString::fromUtf8("a\0b", 3) << QString::fromUtf8("p a\uFFFDb");
    }

    // Runs once per row of blocks_data.
    void blocks()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, expected);
        QCOMPARE(parsed(markdown), expected);
    }

    // Bare addresses among other addresses, links, styles and code in paragraphs and headings.
    void autolinks_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("expected");
        // What the linear scan of a text with very many addresses gives, where it differs.
        QTest::addColumn<QString>("scanned");
        QTest::newRow("addresses in a row")
            << "a www.a.com b https://b.c/d c x@y.co d"
            << "p a <www.a.com>(http://www.a.com) b <https://b.c/d>(https://b.c/d) c <x@y.co>(mailto:x@y.co) d"
            << QString();
        QTest::newRow("addresses side by side") << "www.a.com www.b.com\nhttps://c.d e@f.gh"
                                                << "p <www.a.com>(http://www.a.com) <www.b.com>(http://www.b.com) "
                                                   "<https://c.d>(https://c.d) <e@f.gh>(mailto:e@f.gh)"
                                                << QString();
        QTest::newRow("address inside emphasis")
            << "*see www.a.com* and **https://b.c**"
            << "p _see _<_www.a.com_>(http://www.a.com) and <**https://b.c**>(https://b.c)" << QString();
        // Here the two modes differ: the default keeps the asterisks inside the address, while the
        // scan ends the address at the slash and reads *c* as emphasis.
        QTest::newRow("emphasis inside an address") << "https://a.b/*c*d"
                                                    << "p <https://a.b/*c*d>(https://a.b/*c*d)"
                                                    << "p <https://a.b/>(https://a.b/)_c_d";
        QTest::newRow("address after a link")
            << "[t](https://u.v) www.a.com [www.b.com](https://w.x)"
            << "p [t](https://u.v) <www.a.com>(http://www.a.com) [www.b.com](https://w.x)" << QString();
        QTest::newRow("address in a heading")
            << "# www.a.com and b@c.de"
            << "h1 <www.a.com>(http://www.a.com) and <b@c.de>(mailto:b@c.de)" << QString();
        // The entity ends the address at ?c=1 and is decoded to & in the following text.
        QTest::newRow("address with entity")
            << "https://a.b/?c=1&amp;d=2 www.e.com"
            << "p <https://a.b/?c=1>(https://a.b/?c=1)&d=2 <www.e.com>(http://www.e.com)" << QString();
        QTest::newRow("address in code stays code") << "`www.a.com` www.b.com"
                                                    << "p `www.a.com` <www.b.com>(http://www.b.com)" << QString();
        QTest::newRow("struck address") << "~~www.a.com~~ after"
                                        << "p <~~www.a.com~~>(http://www.a.com) after" << QString();
        // Trailing ? , . and an unbalanced ) are left outside the address, while the balanced
        // parentheses in d_(e) stay inside it.
        QTest::newRow("trailing punctuation") << "see www.a.com/x?, (https://b.c/d_(e)) and www.f.org."
                                              << "p see <www.a.com/x>(http://www.a.com/x)?, (<https://b.c/d_(e)>"
                                                 "(https://b.c/d_(e))) and <www.f.org>(http://www.f.org)."
                                              << QString();
        // Each of these is expected to stay plain text, so no address is found in any of them.
        QTest::newRow("not addresses") << "awww.a.com www.a www.a_b.c_d http://localhost ftp:// www."
                                       << "p awww.a.com www.a www.a_b.c_d http://localhost ftp:// www." << QString();
        QTest::newRow("after brackets and markers")
            << "(www.a.com) [ftp://b.c/d] _www.e.org_ x~www.f.net <www.g.com>"
            << "p (<www.a.com>(http://www.a.com)) [<ftp://b.c/d]>(ftp://b.c/d]) _www.e.org_ "
               "x~<www.f.net>(http://www.f.net) <www.g.com>"
            << "p (<www.a.com>(http://www.a.com)) [<ftp://b.c/d]>(ftp://b.c/d]) <_www.e.org_>(http://www.e.org) "
               "x~<www.f.net>(http://www.f.net) <www.g.com>";
        // Addresses at the start of a list item are expected in the [text](url) link form, while
        // the quoted one keeps the <text>(url) form.
        QTest::newRow("at line starts in a list and a quote")
            << "- www.a.com\n- x https://b.c\n\n>www.d.com"
            << "ul tight\n  li\n    p [www.a.com](http://www.a.com)\n  li\n    p x [https://b.c](https://b.c)\nquote\n"
               "  p <www.d.com>(http://www.d.com)"
            << QString();
    }

    void autolinks()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, expected);
        QFETCH(QString, scanned);
        // Both modes run on every row, so a row checks default and scanning parses together.
        QCOMPARE(parsed(markdown), expected);
        QCOMPARE(parsedScanningAddresses(markdown), scanned.isEmpty() ? expected : scanned);
    }

    // A text with very many bare addresses has them found by the linear scan, in a tail parsed
    // alone just as in the whole text.
    void manyAddressesAreScanned()
    {
        // 600 addresses are enough to make the default parse behave like the scanning one.
        QString many;
        for (int i = 0; i < 600; ++i)
            many += QStringLiteral("www.example%1.com ").arg(i);
        const QString markdown = QStringLiteral("https://a.b/*c*d\n\n") + many;
        // The whole dump must match the scanning parse, not just its tail.
        QCOMPARE(parsed(markdown), parsedScanningAddresses(markdown));
        // The first paragraph takes the scanned form from the emphasis-inside-an-address row of
        // autolinks, not the default form.
        QVERIFY(parsed(markdown).startsWith(QStringLiteral("p <https://a.b/>(https://a.b/)_c_d\n")));
        // The last address, number 599, must still be linked.
        QVERIFY(parsed(markdown).contains(QStringLiteral("<www.example599.com>(http://www.example599.com)")));
    }

    // md4c leaves a span open after some addresses; it must end with its block.
    void spansEndWithTheirBlock_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("expected");
        // Each row checks the block after the open span: later paragraphs, headings, lists and
        // tables must appear without the leftover strike, emphasis, bold or link.
        QTest::newRow("strike left open by an address") << "~a www..c~b\n\nlater"
                                                        << "p ~~a ~~<~~www..c~b~~>(http://www..c~b)\np later";
        QTest::newRow("emphasis left open by an address") << "*a www..c*b\n\nlater\n\n# heading"
                                                          << "p _a _<_www..c*b_>(http://www..c*b)\np later\nh1 heading";
        // The second line turns the first into a one-column table, and the link URL keeps the
        // trailing pipe.
        QTest::newRow("link left open by an address before a table line")
            << "see www.example.com/x|\n---|\n\nlater *x*\n\n- item"
            << "table D\n  |see [www.example.com/x](http://www.example.com/x|)|\np later _x_\nul tight\n  li\n    p "
               "item";
        QTest::newRow("strike open, then a list")
            << "~a www..c~b\n\n- one\n- two"
            << "p ~~a ~~<~~www..c~b~~>(http://www..c~b)\nul tight\n  li\n    p one\n  li\n    p two";
        QTest::newRow("strike open, then a table")
            << "~a www..c~b\n\n|a|b|\n|---|---|\n|c|d|"
            << "p ~~a ~~<~~www..c~b~~>(http://www..c~b)\ntable DD\n  |a|b|\n  |c|d|";
        QTest::newRow("link left open in a cell")
            << "| see www.example.com/x| next |\n|---|---|\n| c | d |"
            << "table DD\n  |see [www.example.com/x](http://www.example.com/x|)|next|\n  |c|d|";
        QTest::newRow("bold left open by an address") << "**a www..c**b\n\nlater"
                                                      << "p **a **<**www..c**b**>(http://www..c**b)\np later";
    }

    void spansEndWithTheirBlock()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, expected);
        QCOMPARE(parsed(markdown), expected);
    }

    void runsCoverTheText()
    {
        // Mixes plain text, bold, a link holding code, and strike, so run boundaries fall between
        // many style changes.
        const auto result = MarkdownParser::parse("a **b** [c `d`](u) ~~e~~ f");
        const MarkdownInlineText &content = result.blocks.front()->content;
        qsizetype next = 0;
        // Each run must start where the previous one ended and be non-empty, so runs neither
        // overlap nor leave gaps.
        for (const MarkdownRun &run : content.runs) {
            QCOMPARE(run.start, next);
            QVERIFY(run.length > 0);
            next += run.length;
        }
        // The summed lengths must reach the text's end, so no trailing text is left without a run.
        QCOMPARE(next, content.text.size());
    }

    void deepNestingIsCapped_data()
    {
        QTest::addColumn<QString>("markdown");
        // 500 quote markers on one line.
        QTest::newRow("quotes") << QString(500, QLatin1Char('>')) + QStringLiteral(" deep");
        QString lists;
        // 60 list items, each indented two more spaces than the previous, so each nests in the one
        // before.
        for (int i = 0; i < 60; ++i)
            lists += QString(i * 2, QLatin1Char(' ')) + QStringLiteral("- deep\n");
        QTest::newRow("lists") << lists;
        QString mixed;
        // 80 alternating quote and list markers on one line, nesting both container kinds.
        for (int i = 0; i < 80; ++i)
            mixed += QStringLiteral("> - ");
        QTest::newRow("quotes and lists") << mixed + QStringLiteral("deep");
    }

    void deepNestingIsCapped()
    {
        QFETCH(QString, markdown);
        const auto result = MarkdownParser::parse(markdown.toUtf8());
        // However deep the input, it is expected to stay one top-level block.
        QCOMPARE(result.blocks.size(), std::size_t(1));
        QVERIFY(containerDepth(*result.blocks.front()) <= MarkdownParser::maxContainerDepth);
        // What lies deeper keeps its text.
        QVERIFY(test::dumpBlocks(result.blocks).contains(QStringLiteral("p deep")));
    }

    void restartOffsets_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QList<qsizetype>>("expected");
        // Each expected list has one entry per top-level block here: the byte offset where it
        // starts, or -1. In a\n\nbb\n\nccc, bb starts after a\n\n at 3 and ccc after bb\n\n at 7.
        QTest::newRow("paragraphs after blank lines") << "a\n\nbb\n\nccc" << QList<qsizetype> { 0, 3, 7 };
        QTest::newRow("indented paragraph") << "a\n\n  b" << QList<qsizetype> { 0, 3 };
        // The heading starts at byte 2, but b, following it with no blank line, is expected as -1.
        QTest::newRow("heading without blank line") << "a\n# h\nb" << QList<qsizetype> { 0, 2, -1 };
        // The list and fence are -1; b starts at 16, after the 4+1+4+2+4+1 bytes of the lines
        // before it.
        QTest::newRow("list and code are not certain") << "- a\n\n```\nx\n```\n\nb" << QList<qsizetype> { -1, -1, 16 };
        QTest::newRow("table") << "x\n\n|a|\n|---|\n|1|" << QList<qsizetype> { 0, 3 };
        // The bracket line and the link below it stay part of the paragraph starting at 0, so only
        // one entry is expected.
        QTest::newRow("link text starting on the next line") << "z\n[\nfoo](u)" << QList<qsizetype> { 0 };
        QTest::newRow("second line of a link") << "a\n\n[\nfoo](u)" << QList<qsizetype> { 0, -1 };
    }

    void restartOffsets()
    {
        QFETCH(QString, markdown);
        QFETCH(QList<qsizetype>, expected);
        const auto result = MarkdownParser::parse(markdown.toUtf8());
        // Converts the offsets to a QList so QCOMPARE can print both sides when they differ.
        QCOMPARE(QList<qsizetype>(result.restartOffsets.begin(), result.restartOffsets.end()), expected);
    }
};

// QTEST_GUILESS_MAIN builds main with a QCoreApplication, so no GUI is needed; the moc include is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestMarkdownParser)
#include "tst_markdown_parser.moc"
