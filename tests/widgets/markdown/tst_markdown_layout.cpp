/*
 * Checks how MarkdownDocumentLayout turns Markdown into laid-out items: the direction of each
 * paragraph, list item, quote and table cell; insets, markers and spacing; hit-testing across
 * tables and code; and the lazy, piecewise layout of long paragraphs. Each test builds a Document,
 * which sets the page direction, the markdown and a width of 600. It then reaches the concrete
 * items through dynamic_cast, lays them out at a given width and probes them with hitTest or
 * positionAt. Long-paragraph results are checked against a single QTextLayout built from the same
 * inline layout text and formats, down to hit positions and painted pixels.
 */
#include "core/text/long_word_breaks.h"
#include "widgets/markdown/markdown_code_item.h"
#include "widgets/markdown/markdown_document_layout.h"
#include "widgets/markdown/markdown_inline_layout.h"
#include "widgets/markdown/markdown_table_item.h"
#include "widgets/markdown/markdown_text_item.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBoundaryFinder>

using namespace zelko;

namespace {

// A layout set up the way the tests need: the page direction first, then the markdown, then a
// width of 600.
struct Document
{
    explicit Document(const QString &markdown, Qt::LayoutDirection page = Qt::RightToLeft)
    {
        layout.setPageDirection(page);
        layout.setMarkdown(markdown);
        layout.setWidth(600);
    }

    // dynamic_cast on a reference throws std::bad_cast if the item at that index is not a text
    // item, so a test that calls this on the wrong kind of block fails.
    MarkdownTextLeaf &text(int item) { return dynamic_cast<MarkdownTextItem &>(layout.item(item)).leaf(); }

    MarkdownDocumentLayout layout;
};

// Expected insets, spacings, fonts and colours are read from this style; they match the layout
// only while the layout uses the same values.
const MarkdownStyle style = MarkdownStyle::light();

} // namespace

class TestMarkdownLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the text, the page direction and the direction the first item's text must
    // take. The rows show that the first strong letter decides: emoji, digits (including Persian
    // digits) and symbols are skipped, and the page direction applies when no strong letter
    // exists.
    void paragraphDirection_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<Qt::LayoutDirection>("page");
        QTest::addColumn<Qt::LayoutDirection>("expected");
        const auto rtl = Qt::RightToLeft;
        const auto ltr = Qt::LeftToRight;
        QTest::newRow("persian in english page") << QString::fromUtf8("این یک **پاسخ** است") << ltr << rtl;
        QTest::newRow("english in persian page") << QStringLiteral("This is a reply") << rtl << ltr;
        QTest::newRow("english term first") << QString::fromUtf8("Qt کتابخانه‌ای است") << rtl << ltr;
        QTest::newRow("number first") << QString::fromUtf8("۲۰۲۴ سال خوبی بود") << ltr << rtl;
        QTest::newRow("emoji first") << QString::fromUtf8("🎉 Done") << rtl << ltr;
        QTest::newRow("no strong text, persian page") << QStringLiteral("123 + 456") << rtl << rtl;
        QTest::newRow("no strong text, english page") << QStringLiteral("123 + 456") << ltr << ltr;
        QTest::newRow("heading") << QString::fromUtf8("## عنوان English") << ltr << rtl;
        QTest::newRow("quote line") << QString::fromUtf8("> quoted English") << rtl << ltr;
    }

    // Only item 0 is checked, whether it is a paragraph, a heading or a quoted line.
    void paragraphDirection()
    {
        QFETCH(QString, markdown);
        QFETCH(Qt::LayoutDirection, page);
        QFETCH(Qt::LayoutDirection, expected);
        Document document(markdown, page);
        QCOMPARE(document.text(0).direction(), expected);
    }

    // Each item of a list takes its own direction: its marker and indent sit on that side, and
    // a nested list indents from its own item's side.
    void listItems()
    {
        // The five items are: English, Persian, the nested English item, one starting with an
        // emoji and Persian digits before a Persian word, and one holding only digits.
        Document document(
            QString::fromUtf8("- English item\n- مورد فارسی\n  - nested English\n- 😀 ۱۲ مورد\n- 42"), Qt::RightToLeft);
        QCOMPARE(document.layout.itemCount(), 5);
        const auto spec = [&](int i) { return document.layout.item(i).spec(); };
        QCOMPARE(spec(0).marker.direction, Qt::LeftToRight);
        // An item's indent goes on its own starting side: left for left-to-right, right for
        // right-to-left, and nothing on the other side.
        QCOMPARE(spec(0).leftInset, style.listIndent);
        QCOMPARE(spec(0).rightInset, 0.0);
        QCOMPARE(spec(1).marker.direction, Qt::RightToLeft);
        QCOMPARE(spec(1).rightInset, style.listIndent);
        QCOMPARE(spec(1).leftInset, 0.0);
        // The nested English item sits in the Persian item's box and indents on its left.
        QCOMPARE(spec(2).marker.direction, Qt::LeftToRight);
        QCOMPARE(spec(2).rightInset, style.listIndent);
        QCOMPARE(spec(2).leftInset, style.listIndent);
        QCOMPARE(spec(2).marker.level, 2);
        QCOMPARE(spec(3).marker.direction, Qt::RightToLeft);
        // No strong character at all: the page direction.
        QCOMPARE(spec(4).marker.direction, Qt::RightToLeft);
    }

    void markers()
    {
        // The default right-to-left page; the ordered list starts at 3, and the numbers carry that
        // start on to the next item.
        Document document(QStringLiteral("3. a\n4. b\n\n- [ ] open\n- [x] done"));
        const auto marker = [&](int i) { return document.layout.item(i).spec().marker; };
        QCOMPARE(marker(0).kind, MarkdownMarkerKind::Number);
        QCOMPARE(marker(0).text, QStringLiteral("3."));
        QCOMPARE(marker(1).text, QStringLiteral("4."));
        QCOMPARE(marker(2).kind, MarkdownMarkerKind::OpenTask);
        QCOMPARE(marker(3).kind, MarkdownMarkerKind::DoneTask);
    }

    void spacing()
    {
        // Items in order: a, t1, t2, l1, l1b, l2, h. The blank lines make the star list loose, so
        // its items and its second paragraph get block spacing, while the tight dash list only
        // spaces its first item from the paragraph above.
        Document document(QStringLiteral("a\n\n- t1\n- t2\n\n* l1\n\n  l1b\n* l2\n\n## h"));
        const auto space = [&](int i) { return document.layout.item(i).spec().spaceAbove; };
        QCOMPARE(space(0), 0.0);
        QCOMPARE(space(1), style.blockSpacing);
        // A tight list adds nothing between its items.
        QCOMPARE(space(2), 0.0);
        QCOMPARE(space(3), style.blockSpacing);
        QCOMPARE(space(4), style.blockSpacing);
        QCOMPARE(space(5), style.blockSpacing);
        // The setext-free "## h" heading gets the heading spacing on top of the usual block
        // spacing.
        QCOMPARE(space(6), style.blockSpacing + style.headingSpacing);
    }

    // The bar of a quote is on the right as written, for Persian and English lines alike.
    void quoteBarOnTheRight()
    {
        // Items: the English line, the Persian line of the same quote (joined through the bare ">"
        // line) and the nested quote, all on a left-to-right page.
        Document document(QString::fromUtf8("> English line\n>\n> خط فارسی\n\n> > nested"), Qt::LeftToRight);
        const auto spec = [&](int i) { return document.layout.item(i).spec(); };
        QCOMPARE(spec(0).quoteBars.size(), 1);
        // An offset of 0 puts the outermost bar at the right edge. The text is pushed in by the
        // bar's width plus the gap on that side only.
        QCOMPARE(spec(0).quoteBars[0].rightOffset, 0.0);
        QVERIFY(!spec(0).quoteBars[0].continues);
        QCOMPARE(spec(0).rightInset, style.quoteBarWidth + style.quoteGap);
        QCOMPARE(spec(0).leftInset, 0.0);
        QVERIFY(spec(0).muted);
        // The Persian line belongs to the same quote, so its bar continues the one above rather
        // than starting a new one.
        QVERIFY(spec(1).quoteBars[0].continues);
        QCOMPARE(document.text(0).direction(), Qt::LeftToRight);
        QCOMPARE(document.text(1).direction(), Qt::RightToLeft);
        // A separate quote starts its own bar; a nested one adds a second.
        QCOMPARE(spec(2).quoteBars.size(), 2);
        QVERIFY(!spec(2).quoteBars[0].continues);
        // Each nesting level moves its bar inward by one bar width plus one gap from the right
        // edge.
        QCOMPARE(spec(2).quoteBars[1].rightOffset, style.quoteBarWidth + style.quoteGap);
    }

    void tableDirections()
    {
        // The header's first cell is Persian, so the table reads right to left although the page
        // is left to right; each cell still takes its own direction.
        Document document(
            QString::fromUtf8("| نام | Version |\n|---|---|\n| Qt | ۶.۴ |\n| 12 | نسخه |"), Qt::LeftToRight);
        auto &table = dynamic_cast<MarkdownTableItem &>(document.layout.item(0));
        QCOMPARE(table.direction(), Qt::RightToLeft);
        QCOMPARE(table.cell(0, 0).direction(), Qt::RightToLeft);
        QCOMPARE(table.cell(0, 1).direction(), Qt::LeftToRight);
        QCOMPARE(table.cell(1, 0).direction(), Qt::LeftToRight);
        // Digits only: the page direction.
        QCOMPARE(table.cell(2, 0).direction(), Qt::LeftToRight);
        QCOMPARE(table.cell(2, 1).direction(), Qt::RightToLeft);
        // Hit-testing needs a layout first. A point 2 px from the right edge of a 600 px table
        // falls in column 0 when the table is right to left.
        table.layout(600);
        // The first column of a right-to-left table is on the right.
        const MarkdownHit hit = table.hitTest(QPointF(598, 20));
        QCOMPARE(hit.leaf, static_cast<MarkdownLeaf *>(&table.cell(0, 0)));
    }

    // Sweeping the pointer across the first row meets every visible column once, in reading order.
    void tableColumnsFollowEachOther_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<Qt::LayoutDirection>("page");
        QTest::addColumn<qreal>("scroll");
        // Builds a header row and one body row with the same cells, so {"a","b"} gives
        // "|a|b|\n|---|---|\n|a|b|".
        const auto table = [](const QStringList &cells) {
            return u'|' + cells.join(u'|') + QStringLiteral("|\n") + QStringLiteral("|---").repeated(cells.size())
                + QStringLiteral("|\n|") + cells.join(u'|') + u'|';
        };
        const QStringList narrow { QStringLiteral("a"), QStringLiteral("bbbbbbbb"), QStringLiteral("cc"),
            QStringLiteral("d d d d"), QStringLiteral("e") };
        const QStringList persian { QStringLiteral("الف"), QStringLiteral("ببببببب"), QStringLiteral("پپ"),
            QStringLiteral("ت ت ت ت"), QStringLiteral("ث") };
        // Forty words with no spaces cannot wrap, so this table is wider than 600 and has a
        // sideways scroll range, which the scrolled rows exercise.
        QStringList wide;
        for (int c = 0; c < 40; ++c)
            wide.append(QStringLiteral("column%1wordthatdoesnotwrap").arg(c));
        QTest::newRow("left to right") << table(narrow) << Qt::LeftToRight << 0.0;
        QTest::newRow("right to left") << table(persian) << Qt::RightToLeft << 0.0;
        QTest::newRow("wide, left to right") << table(wide) << Qt::LeftToRight << 0.0;
        QTest::newRow("wide, scrolled left to right") << table(wide) << Qt::LeftToRight << 2500.0;
        QTest::newRow("wide, scrolled right to left") << table(wide) << Qt::RightToLeft << 2500.0;
    }

    // Every x across the 600 px view at y = 10, in the header row, must hit some header cell, gaps
    // included. The column indices met, with repeats collapsed, must step by one in reading order.
    void tableColumnsFollowEachOther()
    {
        QFETCH(QString, markdown);
        QFETCH(Qt::LayoutDirection, page);
        QFETCH(qreal, scroll);
        Document document(markdown, page);
        auto &table = dynamic_cast<MarkdownTableItem &>(document.layout.item(0));
        table.layout(600);
        table.setScrollOffset(scroll);
        QList<int> met;
        for (int x = 0; x < 600; ++x) {
            const MarkdownLeaf *leaf = table.hitTest(QPointF(x, 10)).leaf;
            int column = 0;
            // A leaf that is no header cell leaves column equal to columnCount, which fails the
            // next check.
            while (column < table.columnCount() && leaf != &table.cell(0, column))
                ++column;
            QVERIFY(column < table.columnCount());
            if (met.isEmpty() || met.back() != column)
                met.append(column);
        }
        // In a right-to-left table the columns go from high to low index as x grows.
        const int step = table.direction() == Qt::RightToLeft ? -1 : 1;
        for (qsizetype i = 1; i < met.size(); ++i)
            QCOMPARE(met[i], met[i - 1] + step);
        // Without scrolling every column shows, so all are met. When scrolled, only a part of the
        // columns is in view, but more than one.
        if (table.scrollRange() == 0) {
            QCOMPARE(met.size(), table.columnCount());
        } else {
            QVERIFY(met.size() > 1);
            QVERIFY(met.size() < table.columnCount());
        }
    }

    // Sweeping the pointer down the first column meets every row once, top to bottom, rows of
    // one line and of many alike.
    void tableRowsFollowEachOther_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<Qt::LayoutDirection>("page");
        // A header of "head" and "other", then one body row per cell with "x" in the second
        // column: {"p","q"} gives "| head | other |\n|---|---|\n| p | x |\n| q | x |\n".
        const auto table = [](const QStringList &cells) {
            return QStringLiteral("| head | other |\n|---|---|\n| ") + cells.join(QStringLiteral(" | x |\n| "))
                + QStringLiteral(" | x |\n");
        };
        QStringList shortRows;
        for (int r = 0; r < 12; ++r)
            shortRows.append(QStringLiteral("row%1").arg(r));
        QStringList mixedRows;
        // Word counts of 1 + (r * 37) % 90 give rows of different heights: r = 0 → 1 word, 1 → 38,
        // 2 → 75, 3 → 22.
        for (int r = 0; r < 12; ++r)
            mixedRows.append(QStringLiteral("word ").repeated(1 + (r * 37) % 90) + QString::number(r));
        QStringList persianRows;
        for (int r = 0; r < 12; ++r)
            persianRows.append(QString::fromUtf8("واژه ").repeated(1 + (r * 53) % 120) + QString::number(r));
        QTest::newRow("one line each") << table(shortRows) << Qt::LeftToRight;
        QTest::newRow("rows of many lines") << table(mixedRows) << Qt::LeftToRight;
        QTest::newRow("persian rows of many lines") << table(persianRows) << Qt::RightToLeft;
    }

    void tableRowsFollowEachOther()
    {
        QFETCH(QString, markdown);
        QFETCH(Qt::LayoutDirection, page);
        Document document(markdown, page);
        auto &table = dynamic_cast<MarkdownTableItem &>(document.layout.item(0));
        const qreal height = table.layout(600);
        // 10 px from the first column's side of the table: the left for left to right, the right
        // for right to left.
        const qreal x = table.direction() == Qt::RightToLeft ? 590 : 10;
        QList<int> met;
        // Every y from the top to the laid-out height must land in a first-column cell. The header
        // is row 0, and the collapsed sequence must go down one row at a time through all rows.
        for (int y = 0; y < int(height); ++y) {
            const MarkdownLeaf *leaf = table.hitTest(QPointF(x, y)).leaf;
            int row = 0;
            while (row < table.rowCount() && leaf != &table.cell(row, 0))
                ++row;
            QVERIFY(row < table.rowCount());
            if (met.isEmpty() || met.back() != row)
                met.append(row);
        }
        QCOMPARE(met.size(), table.rowCount());
        for (qsizetype i = 1; i < met.size(); ++i)
            QCOMPARE(met[i], met[i - 1] + 1);
    }

    void wideTableScrollsSideways()
    {
        // Six unbreakable words make the natural table wider than the 600 px view.
        const QString row
            = QStringLiteral("| averyveryverylongwordthatcannotwrap ").repeated(6) + QStringLiteral("|\n");
        Document document(row + QStringLiteral("|---").repeated(6) + QStringLiteral("|\n") + row);
        auto &table = dynamic_cast<MarkdownTableItem &>(document.layout.item(0));
        table.layout(600);
        QVERIFY(table.tableWidth() > 600);
        QVERIFY(table.scrollRange() > 0);
        // An offset far past the end is clamped to the scroll range.
        table.setScrollOffset(1e9);
        QCOMPARE(table.scrollOffset(), table.scrollRange());
    }

    void wideTableLaysOutCellsAsTheyComeIntoView_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("words");
        QTest::newRow("left to right") << QStringLiteral("cell") << QStringLiteral("alpha beta gamma delta");
        QTest::newRow("right to left") << QString::fromUtf8("خانه") << QString::fromUtf8("یک دو سه چهار");
    }

    // A table of many columns lays out only the cells in view (and those that wrap, for the
    // heights of their rows); the others as the table moves sideways to them.
    void wideTableLaysOutCellsAsTheyComeIntoView()
    {
        QFETCH(QString, word);
        QFETCH(QString, words);
        constexpr int columns = 300;
        // Builds 300 columns of the word, then "h" as the last header cell. The body row repeats
        // the word, with the given text in its last cell; cell(1, c) is a body cell.
        const auto tableOf = [&](const QString &last) {
            const QString row = (QStringLiteral("| ") + word + QStringLiteral(" ")).repeated(columns - 1);
            return row + QStringLiteral("| h |\n") + QStringLiteral("|---").repeated(columns) + QStringLiteral("|\n")
                + row + QStringLiteral("| ") + last + QStringLiteral(" |\n");
        };
        Document document(tableOf(words));
        auto &table = dynamic_cast<MarkdownTableItem &>(document.layout.item(0));
        const qreal height = table.layout(600);
        // Persian words are of the Arabic script, which makes that table right to left.
        QCOMPARE(table.direction(), word.front().script() == QChar::Script_Arabic ? Qt::RightToLeft : Qt::LeftToRight);
        QVERIFY(table.cell(1, 0).height() > 0);
        // Column 150 is far out of view at offset 0, so its cell has no layout and reads a height
        // of 0.
        QCOMPARE(table.cell(1, columns / 2).height(), qreal(0));
        // The last cell wraps in its column, not laid out for the view but for its row's height.
        QVERIFY(table.cell(1, columns - 1).height() > 2 * table.cell(1, 0).height());
        Document oneLine(tableOf(word));
        // The same table with a one-word last cell is lower, so the wrapping off-screen cell does
        // set its row's height.
        QVERIFY(dynamic_cast<MarkdownTableItem &>(oneLine.layout.item(0)).layout(600) < height);

        // Scrolling to half the range brings column 150 into view in both rows, while column 120
        // stays out of view and unlaid.
        table.setScrollOffset(table.scrollRange() / 2);
        QVERIFY(table.cell(1, columns / 2).height() > 0);
        QVERIFY(table.cell(0, columns / 2).height() > 0);
        QCOMPARE(table.cell(1, columns / 2 - 30).height(), qreal(0));
        // A cell under the pointer is laid out to be hit.
        const QRectF bar = table.scrollBarRect();
        // The centre of the scroll bar's x, in the scrolled view, is under a cell that must be
        // laid out on demand so the hit finds its text.
        const MarkdownHit hit = table.hitTest(QPointF(bar.center().x(), 30));
        QVERIFY(hit.leaf != nullptr);
        QCOMPARE(hit.leaf->text(), word);
    }

    void narrowTableWrapsInsteadOfScrolling()
    {
        Document document(QStringLiteral("| a | b |\n|---|---|\n| ") + QStringLiteral("word ").repeated(60)
            + QStringLiteral("| short |"));
        auto &table = dynamic_cast<MarkdownTableItem &>(document.layout.item(0));
        table.layout(400);
        QVERIFY(table.tableWidth() <= 400);
        QCOMPARE(table.scrollRange(), 0.0);
        QVERIFY(table.height() > 3 * table.cell(0, 0).lineBox());
    }

    // However narrow the view, code keeps one line per line and moves sideways instead.
    void codeNeverWraps()
    {
        // Four copies of this line make one line far wider than 200 px; the code block holds it
        // and "short", so two lines in all.
        const QString longLine = QStringLiteral("int value = compute(alpha, beta, gamma, delta); // ").repeated(4);
        Document document(QStringLiteral("```cpp\n") + longLine + QStringLiteral("\nshort\n```"));
        auto &code = dynamic_cast<MarkdownCodeItem &>(document.layout.item(0));
        const qreal wide = code.layout(4000);
        QCOMPARE(code.scrollRange(), 0.0);
        const qreal narrow = code.layout(200);
        // At 200 px the lines still do not wrap: the only height added is the sideways scroll bar.
        QCOMPARE(narrow, wide + style.sideScrollBarHeight);
        // The height is the code top, two line boxes, the padding below, and the scroll bar.
        QCOMPARE(narrow, code.codeTop() + 2 * code.lineBox() + style.codePadding + style.sideScrollBarHeight);
        QVERIFY(code.contentWidth() > 200);
        QVERIFY(code.scrollRange() > 0);
        // Left to right in a Persian page: the start of the line is at the left.
        const MarkdownHit start = code.hitTest(QPointF(style.codePadding + 1, code.codeTop() + code.lineBox() / 2));
        QCOMPARE(start.position, qsizetype(0));
        code.setScrollOffset(code.scrollRange());
        const MarkdownHit end = code.hitTest(QPointF(199, code.codeTop() + code.lineBox() / 2));
        // After scrolling to the end, the right edge of the view is near the end of the long first
        // line.
        QVERIFY(end.position > longLine.size() - 10);
    }

    void inlineCodeIsIsolatedLeftToRight()
    {
        Document document(QString::fromUtf8("دستور `git commit` را اجرا کنید"));
        MarkdownTextLeaf &leaf = document.text(0);
        QCOMPARE(leaf.direction(), Qt::RightToLeft);
        leaf.layout(600);
        // Returns the first x whose hit gives that position, or -1 when no x on the first line
        // reaches it.
        const auto xOf = [&](qsizetype position) {
            for (int x = 0; x < 600; ++x) {
                if (leaf.positionAt(QPointF(x, leaf.lineBox() / 2)) == position)
                    return x;
            }
            return -1;
        };
        // Positions code + 1 and code + 6 fall inside "git commit"; position 2 lies inside the
        // Persian word before it.
        const qsizetype code = leaf.text().indexOf(QStringLiteral("git"));
        // Inside the code, later characters lie further right; the Persian word before it lies
        // to its right.
        QVERIFY(xOf(code + 1) >= 0);
        QVERIFY(xOf(code + 1) < xOf(code + 6));
        QVERIFY(xOf(2) > xOf(code + 6));
    }

    // A word too long for the line wraps inside itself through hidden break opportunities (without
    // them the layout takes quadratic time); the paragraph's text stays as written.
    void longWordsWrapInsideThemselves_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("hardLines");
        // A 43-character run with no spaces, repeated to 1720 characters, gives one word far wider
        // than the line.
        const QString blob = QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0NTY3ODk").repeated(40);
        QTest::newRow("word") << blob << 1;
        QTest::newRow("word in prose") << QStringLiteral("see ") + blob + QStringLiteral(" and more") << 1;
        // The bold marks split the 900 letters into three runs, but the letters still make one
        // word with no break between them.
        QTest::newRow("word across bold") << QString(300, u'x') + QStringLiteral("**") + QString(300, u'y')
                + QStringLiteral("**")
                + QString(300, u'z') << 1;
        QTest::newRow("inline code") << QStringLiteral("run `") + blob + QStringLiteral("` now") << 1;
        QTest::newRow("bare address") << QStringLiteral("www.example.com/") + blob << 1;
        QTest::newRow("link") << QStringLiteral("[") + blob + QStringLiteral("](https://example.com)") << 1;
        QTest::newRow("persian then word") << QString::fromUtf8("متن ") + blob << 1;
        // Each repeat pairs an ASCII letter with a character outside the BMP, so half the code
        // units are surrogates that a break must not split.
        QTest::newRow("surrogate pairs") << QStringLiteral("x\U0001D400").repeated(400) << 1;
        // The escaped newline is a hard break, so this row expects two hard lines, which doubles
        // the allowed line count.
        QTest::newRow("hard break inside") << blob + QStringLiteral("\\\n") + blob << 2;
    }

    void longWordsWrapInsideThemselves()
    {
        QFETCH(QString, markdown);
        QFETCH(int, hardLines);
        Document document(markdown);
        MarkdownTextLeaf &leaf = document.text(0);
        const MarkdownLayoutText laidOut = buildInlineLayout(leaf.content(), style);
        // Hidden break characters are removed from the back so the earlier indices stay valid. The
        // rest must be the source text, with '\n' shown as a line separator.
        QString visible = laidOut.text;
        for (qsizetype i = laidOut.hidden.size() - 1; i >= 0; --i)
            visible.remove(laidOut.hidden.at(i), 1);
        QCOMPARE(visible, QString(leaf.content().text).replace(u'\n', QChar(QChar::LineSeparator)));
        // Every seventh visible position maps to the layout text and back unchanged, with either
        // bias of toLayout.
        for (qsizetype position = 0; position <= leaf.length(); position += 7) {
            QCOMPARE(laidOut.toVisible(laidOut.toLayout(position, false)), position);
            QCOMPARE(laidOut.toVisible(laidOut.toLayout(position, true)), position);
        }

        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, laidOut.text);
        qsizetype longest = 0;
        qsizetype previous = 0;
        // toNextBoundary returns -1 past the end, which ends the loop. The longest stretch between
        // line-break opportunities is bounded by LongWordBreaks::longest, plus a few characters
        // for the isolates and spacers.
        for (qsizetype next = breaks.toNextBoundary(); next > 0; next = breaks.toNextBoundary()) {
            longest = std::max(longest, next - previous);
            previous = next;
        }
        // The isolates and spacers around code and addresses cling to their neighbours.
        QVERIFY2(longest <= LongWordBreaks::longest + 8, qPrintable(QString::number(longest)));

        // Wrapped to the width: lines end within a few characters of the edge.
        const qreal oneLine = leaf.naturalWidth();
        const qreal height = leaf.layout(600);
        // The line count is the height over the line box. It must be at least what the natural
        // width needs at 600 px, and at most what 540 px lines would need plus one, per hard line.
        const qreal lines = std::round(height / leaf.lineBox());
        QVERIFY2(lines >= std::ceil(oneLine / 600), qPrintable(QString::number(lines)));
        QVERIFY2(lines <= hardLines * (std::ceil(oneLine / 540) + 1), qPrintable(QString::number(lines)));
        QVERIFY(leaf.longestWordWidth() < 600);

        // Hit-testing across the first lines reaches every position between characters up to the
        // last it reaches.
        QList<qsizetype> hits;
        // Three lines, at each of 600 x values through the middle of each line.
        for (int line = 0; line < 3; ++line) {
            for (int x = 0; x < 600; ++x)
                hits.append(leaf.positionAt(QPointF(x, (line + 0.5) * height / lines)));
        }
        std::sort(hits.begin(), hits.end());
        hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
        QCOMPARE(hits.first(), qsizetype(0));
        const QString &text = leaf.content().text;
        qsizetype between = 0;
        for (qsizetype position = 0; position <= hits.last(); ++position)
            between += position == text.size() || !text.at(position).isLowSurrogate() ? 1 : 0;
        QCOMPARE(hits.size(), between);
        QVERIFY(hits.size() > 100);
    }

    void longParagraphIsLaidOutInPieces_data()
    {
        QTest::addColumn<QString>("markdown");
        // Inline code has a background of its own, which one QTextLayout does not paint.
        QTest::addColumn<bool>("comparePixels");
        // QTextLayout shapes a run of one script and direction in stretches of 4096 characters,
        // breaking the joining of letters where they meet; words of the other script keep the runs
        // shorter, so one layout of the whole text is a fair reference.
        const QString english = QStringLiteral("The quick brown fox jumps over the lazy dog near the river ")
            + QString::fromUtf8("رود. ");
        const QString persian = QString::fromUtf8(
            "روباه قهوه‌ای چابک از روی سگ تنبل کنار رودخانه river "
            "می‌پرد. ");
        // Each text is repeated past 20000 characters, enough for the layout to split it into
        // pieces.
        QTest::newRow("english") << english.repeated(700) << true;
        QTest::newRow("persian") << persian.repeated(800) << true;
        QTest::newRow("mixed")
            << (persian + QStringLiteral("version 2.4.1 ") + english + QString::fromUtf8("۱۲۳ ")).repeated(300) << true;
        QTest::newRow("styled runs") << (english
            + QStringLiteral("**bold words** and *slanted* with [a link](https://example.com) "))
                                            .repeated(300)
                                     << true;
        // Pixels are not compared for inline code, since the reference layout does not paint its
        // background.
        QTest::newRow("inline code") << (english + QStringLiteral("`inline code` ")).repeated(400) << false;
        QTest::newRow("long words") << (QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo").repeated(30)
            + QString::fromUtf8(" رود "))
                                           .repeated(40)
                                    << true;
        // The escaped newline at each repeat is a hard break, so the pieces meet lines that end
        // early.
        QTest::newRow("hard breaks") << (english + QStringLiteral("\\\n")).repeated(600) << true;
    }

    // A paragraph too long to lay out at once is laid out piece by piece, only as far as asked,
    // and ends up exactly as one layout of the whole text: same lines, same hits, same pixels.
    void longParagraphIsLaidOutInPieces()
    {
        QFETCH(QString, markdown);
        QFETCH(bool, comparePixels);
        constexpr qreal width = 600;
        Document document(markdown);
        QCOMPARE(document.layout.itemCount(), 1);
        MarkdownTextLeaf &leaf = document.text(0);
        QVERIFY(leaf.length() > 20000);

        // Laying out only the top 500 px leaves the long leaf partly laid out, and the document's
        // height is then an estimate.
        document.layout.layoutRange(0, 500);
        QVERIFY(leaf.isPartlyLaidOutAt(width));
        const qreal estimate = document.layout.height();
        int slices = 0;
        // A deadline of 0 lets each refine call do one slice. The loop counts the calls that
        // report more work, and there must be more than two.
        while (document.layout.refine(QDeadlineTimer(0), nullptr))
            ++slices;
        QVERIFY(leaf.isLaidOutAt(width));
        QVERIFY2(slices > 2, qPrintable(QString::number(slices)));

        // The same text as one layout.
        const MarkdownLayoutText laidOut = buildInlineLayout(leaf.content(), style);
        // The reference uses the leaf's own inline layout text, formats, direction, wrap mode and
        // absolute alignment, so only the piecing differs.
        QTextLayout whole(laidOut.text, style.bodyFont);
        whole.setFormats(laidOut.formats);
        QTextOption option;
        option.setTextDirection(leaf.direction());
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setAlignment((leaf.direction() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
        whole.setTextOption(option);
        qreal y = 0;
        whole.beginLayout();
        for (QTextLine line = whole.createLine(); line.isValid(); line = whole.createLine()) {
            line.setLineWidth(width);
            // Each line box is at least the leaf's line box, with the line centred in it, matching
            // how the leaf stacks its lines.
            const qreal height = std::max(leaf.lineBox(), line.height());
            line.setPosition(QPointF(0, y + (height - line.height()) / 2));
            y += height;
        }
        whole.endLayout();
        QCOMPARE(leaf.height(), y);
        // The estimate made before refining must come within 20% of the true height.
        QVERIFY2(std::abs(estimate - y) < y * 0.2, qPrintable(QStringLiteral("%1 %2").arg(estimate).arg(y)));

        for (int i = 0; i < whole.lineCount(); ++i) {
            const QTextLine line = whole.lineAt(i);
            const qreal middle = line.y() + line.height() / 2;
            for (qreal x = 1; x < width; x += 53) {
                // For each reference line, hits every 53 px must give the visible position the
                // reference cursor maps to.
                const qsizetype expected = laidOut.toVisible(line.xToCursor(x, QTextLine::CursorBetweenCharacters));
                QCOMPARE(leaf.positionAt(QPointF(x, middle)), expected);
            }
        }

        if (!comparePixels)
            return;
        // A selection across the first pieces, painted.
        const qsizetype selectedFrom = leaf.length() / 20;
        const qsizetype selectedTo = leaf.length() / 4;
        QTextCharFormat selected;
        selected.setBackground(style.selectionBackground);
        if (style.selectionText.isValid())
            selected.setForeground(style.selectionText);
        const qsizetype from = laidOut.toLayout(selectedFrom, false);
        const qsizetype to = laidOut.toLayout(selectedTo, true);
        // The band is at most 6000 px high, which spans the first pieces.
        const QRectF band(0, 0, width, std::min<qreal>(y, 6000));
        QImage expected(band.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            painter.setPen(style.textColor);
            whole.draw(&painter, QPointF(), { QTextLayout::FormatRange { int(from), int(to - from), selected } }, band);
        }
        QImage actual(expected.size(), expected.format());
        actual.fill(Qt::white);
        {
            QPainter painter(&actual);
            // The leaf takes the selection in visible positions and paints onto the same white
            // image size, which must come out pixel for pixel equal.
            leaf.paint(painter, QPointF(), std::make_pair(selectedFrom, selectedTo), band);
        }
        QVERIFY(actual == expected);
    }

    // Item tops are kept from one change to the next and worked out again only below what moved;
    // after every kind of change they must be what adding up the items gives.
    void positionsFollowEveryChange()
    {
        Document document(QString(), Qt::LeftToRight);
        MarkdownDocumentLayout &layout = document.layout;
        // The expected height: each item's space above plus its height at its content width,
        // summed and rounded up.
        const auto sumAt = [&layout](qreal width) {
            qreal y = 0;
            for (int i = 0; i < layout.itemCount(); ++i) {
                y += layout.item(i).spec().spaceAbove;
                y += layout.item(i).heightAt(layout.contentWidth(i, width));
            }
            return std::ceil(y);
        };
        // The measured height is asked for before the tops are placed again, as the view does.
        const auto placedRight = [&layout, &sumAt]() -> bool {
            // heightForWidth at the current width and 100 px less must both match the sum, and is
            // called before the tops are checked.
            if (layout.heightForWidth(layout.width()) != sumAt(layout.width())
                || layout.heightForWidth(layout.width() - 100) != sumAt(layout.width() - 100))
                return false;
            qreal y = 0;
            // Each item's top must be the running total of spaces and heights above it.
            for (int i = 0; i < layout.itemCount(); ++i) {
                y += layout.item(i).spec().spaceAbove;
                if (layout.itemTop(i) != y)
                    return false;
                y += layout.item(i).heightAt(layout.contentWidth(i, layout.width()));
            }
            return layout.height() == std::ceil(y);
        };
        const QStringList pieces {
            QStringLiteral("## Title\n\nA paragraph that grows "),
            QStringLiteral("long enough to wrap onto more lines than one at this width, and on.\n\n- one\n- two"),
            QStringLiteral("\n\n")
                + QString::fromUtf8("متن فارسی که چند خط می‌شود، ").repeated(4),
            QStringLiteral("\n\n```c\nint x = 1;\n"),
            QStringLiteral("int y = 2;\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n"),
            QStringLiteral("| 3 | a longer cell that wraps |\n\nThe end."),
            // The last paragraph turns into a heading, with more space above it.
            QStringLiteral("\n==="),
        };
        QString text;
        for (const QString &piece : pieces) {
            // Each piece appends to the text, so every step both grows the last block and adds new
            // ones, of every kind.
            text += piece;
            layout.setMarkdown(text);
            QVERIFY(placedRight());
            // As the view does: the bottom is laid out, the rest stays estimated.
            layout.layoutRange(layout.height() - 120, layout.height());
            QVERIFY(placedRight());
        }
        // The last item laid out by pieces from the top; a width with nothing laid out; one item at a
        // time in the middle; an edit that drops items.
        layout.refine(QDeadlineTimer(QDeadlineTimer::Forever), nullptr);
        QVERIFY(placedRight());
        // A new width leaves no item laid out at it, so every top must come from the estimates.
        layout.setWidth(380);
        QVERIFY(placedRight());
        for (int i = layout.itemCount() / 2; i < layout.itemCount(); ++i) {
            // A range of zero height at an item's top lays out just that item; the tops below it
            // must follow its new height.
            layout.layoutRange(layout.itemTop(i), layout.itemTop(i));
            QVERIFY(placedRight());
        }
        // Cutting the text before "- two" drops the later items, so the tops must match the
        // shorter list.
        layout.setMarkdown(text.left(text.indexOf(QStringLiteral("- two"))));
        QVERIFY(placedRight());
        layout.setMarkdown(QString());
        QCOMPARE(layout.itemCount(), 0);
        QCOMPARE(layout.height(), 0.0);
    }

    void lazyLayout()
    {
        QString markdown;
        for (int i = 0; i < 300; ++i)
            markdown += QStringLiteral("Paragraph %1 with enough words to wrap onto a second line at this width, "
                                       "or perhaps even a third one.\n\n")
                            .arg(i);
        Document document(markdown);
        document.layout.layoutRange(0, 500);
        int laidOut = 0;
        for (int i = 0; i < document.layout.itemCount(); ++i)
            laidOut += document.layout.item(i).isLaidOutAt(600) ? 1 : 0;
        QVERIFY(laidOut > 0);
        // Only the paragraphs reaching into the first 500 px, plus a few, are laid out; the rest
        // stay estimated.
        QVERIFY(laidOut < 20);
        QVERIFY(!document.layout.isFullyLaidOut());
        document.layout.refine(QDeadlineTimer(QDeadlineTimer::Forever), nullptr);
        QVERIFY(document.layout.isFullyLaidOut());
        // Once fully laid out, the measured height at 600 px is the height the layout reports.
        QCOMPARE(document.layout.heightForWidth(600), document.layout.height());
    }
};

// QTEST_MAIN rather than the GUI-less variant, because the tests use fonts, QTextLayout and
// QPainter.
QTEST_MAIN(TestMarkdownLayout)
#include "tst_markdown_layout.moc"
