#include "widgets/markdown/markdown_dump.h"
#include "widgets/markdown/markdown_incremental_parser.h"
#include "widgets/markdown/markdown_parser.h"

#include <QTest>

using namespace zelko;

namespace {

// Replies that exercise what can change earlier blocks when text is appended: lists that turn
// loose or gain items across blank lines, setext underlines, tables growing from a paragraph,
// fences opened and closed, quotes with lazy lines, reference definitions after their use.
const char *const documents[] = {
    "# Title\n\nFirst paragraph with **bold** and `code`.\nSecond line.\n\n- one\n- two\n\n- three loose\n\n"
    "1. a\n\n2. b\n\nafter the list\n\n```cpp\nint main() {}\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n\nend",
    "Paragraph\n===\n\ntext\n---\n\n> quote\nlazy\n\n> another\n\n***\n\nfinal **words**",
    "سلام **دنیا**\n\n۱. اول\n۲. دوم\n\n1. one\n2. two\n   - inner\n\n     loose inner\n\n3. three\n\nپایان",
    "see [the docs][d] and [x]\n\nmore text\n\n[d]: https://example.com\n[x]: https://x.y\n\ntail",
    "    indented code\n\nparagraph\n    lazy continuation\n\n```\nunclosed fence\n\nstill code",
    "intro\n\n[\nlink text](https://x.y) starts on its second line\n\n*\nstar* too\n\nnext\n\nlast",
    "|h1|h2|\n|:-|-:|\n|a|b|\n\n|x|\n|---|\n|y|\nno blank line after table\n\n- [ ] task\n- [x] done",
};

} // namespace

class TestMarkdownIncremental : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void streamingMatchesWholeParse_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("chunk");
        for (int d = 0; d < int(std::size(documents)); ++d) {
            for (const int chunk : { 1, 3, 17 })
                QTest::addRow("document %d, %d characters at a time", d, chunk)
                    << QString::fromUtf8(documents[d]) << chunk;
        }
    }

    // Every intermediate text gives exactly the blocks a parse of the whole text gives.
    void streamingMatchesWholeParse()
    {
        QFETCH(QString, document);
        QFETCH(int, chunk);
        MarkdownIncrementalParser parser;
        for (qsizetype end = 0; end <= document.size(); end += chunk) {
            const QString prefix = document.left(end);
            parser.update(prefix);
            const auto whole = MarkdownParser::parse(prefix.toUtf8());
            const QString expected = test::dumpBlocks(whole.blocks);
            QCOMPARE(test::dumpBlocks(parser.blocks()), expected);
            QCOMPARE(parser.blocks().size(), whole.blocks.size());
            for (std::size_t i = 0; i < whole.blocks.size(); ++i)
                QVERIFY(*parser.blocks()[i] == *whole.blocks[i]);
        }
    }

    // Texts where a block that looks like a fresh start is not one: lines indented four columns or
    // more after an empty list item, with spaces or a tab, before paragraphs, headings and tables.
    void everySplitMatchesWholeParse_data()
    {
        QTest::addColumn<QString>("document");
        QTest::newRow("indented paragraph after an empty item") << QStringLiteral("-\n\n    e\n\n");
        QTest::newRow("indented paragraph after an empty item, then text")
            << QStringLiteral("-\n\n    e\n\nf\n\n     g\n\nh");
        QTest::newRow("tab-indented paragraph after an empty item") << QStringLiteral("-\n\n\te\n\n");
        QTest::newRow("indented paragraph after an empty ordered item") << QStringLiteral("1.\n\n     e\n\nf");
        QTest::newRow("indented paragraph after an empty star item") << QStringLiteral("*\n\n      e\n\n");
        QTest::newRow("indented heading after an empty item") << QStringLiteral("-\n\n    # h\n\nf");
        QTest::newRow("indented table after an empty item")
            << QStringLiteral("-\n\n    |a|b|\n    |---|---|\n    |c|d|\n\nf");
        QTest::newRow("three spaces stay a paragraph") << QStringLiteral("-\n\n   e\n\n   f\n\ng");
        QTest::newRow("indented lines after a loose item") << QStringLiteral("- a\n\n    b\n\n    c\n\nd");
        QTest::newRow("indented lines after a quote") << QStringLiteral("> a\n\n    b\n\nc");
    }

    // Whatever text the view saw last, the next update gives the blocks a whole parse gives.
    void everySplitMatchesWholeParse()
    {
        QFETCH(QString, document);
        const QString expected = test::dumpBlocks(MarkdownParser::parse(document.toUtf8()).blocks);
        for (qsizetype split = 0; split <= document.size(); ++split) {
            MarkdownIncrementalParser parser;
            parser.update(document.left(split));
            parser.update(document);
            QVERIFY2(test::dumpBlocks(parser.blocks()) == expected,
                qPrintable(QStringLiteral("split at %1: %2").arg(split).arg(test::dumpBlocks(parser.blocks()))));
        }
        MarkdownIncrementalParser streamed;
        for (qsizetype end = 0; end <= document.size(); ++end) {
            streamed.update(document.left(end));
            QCOMPARE(test::dumpBlocks(streamed.blocks()),
                test::dumpBlocks(MarkdownParser::parse(document.left(end).toUtf8()).blocks));
        }
    }

    void departingTextMatchesWholeParse_data()
    {
        QTest::addColumn<QString>("document");
        for (int d = 0; d < int(std::size(documents)); ++d)
            QTest::addRow("document %d", d) << QString::fromUtf8(documents[d]);
    }

    // The text shown may change at its end rather than grow (the cleaner drops a repeated paragraph
    // once it is complete): whatever the old text held after the point where the new one departs
    // from it, and wherever that point is, the blocks are those of a whole parse of the new text.
    void departingTextMatchesWholeParse()
    {
        QFETCH(QString, document);
        const QString expected = test::dumpBlocks(MarkdownParser::parse(document.toUtf8()).blocks);
        const QString tails[]
            = { QStringLiteral("\n\nA paragraph that goes"), QStringLiteral("- x\n\n"), QStringLiteral("  lazy"),
                  QStringLiteral("|a|b|\n|-|-|"), QStringLiteral("[x]: https://x.y\n"), QStringLiteral("\n\n    code"),
                  QString::fromUtf8("\n\n\xF0\x9F\x98\x80 emoji"), QString(QChar(0xD83D)) + QStringLiteral("x\n\ny") };
        for (qsizetype split = 0; split <= document.size(); ++split) {
            for (const QString &tail : tails) {
                MarkdownIncrementalParser parser;
                parser.update(document.left(split) + tail);
                parser.update(document);
                QVERIFY2(test::dumpBlocks(parser.blocks()) == expected,
                    qPrintable(QStringLiteral("split at %1, then %2: %3")
                                   .arg(split)
                                   .arg(tail, test::dumpBlocks(parser.blocks()))));
            }
            MarkdownIncrementalParser shrinking;
            shrinking.update(document);
            const QString prefix = document.left(split);
            shrinking.update(prefix);
            QCOMPARE(
                test::dumpBlocks(shrinking.blocks()), test::dumpBlocks(MarkdownParser::parse(prefix.toUtf8()).blocks));
        }
    }

    // A paragraph that shows while it streams and goes once complete costs a parse of the tail.
    void departingTextParsesFromWhereItDeparts()
    {
        QString text;
        for (int i = 0; i < 50; ++i)
            text += QStringLiteral("Paragraph number %1 with some words.\n\n").arg(i);
        MarkdownIncrementalParser parser;
        parser.update(text + QStringLiteral("Paragraph number 3 with so"));
        const std::vector<MarkdownBlockPtr> before = parser.blocks();
        const qsizetype firstChanged = parser.update(text + QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |"));
        QCOMPARE(firstChanged, qsizetype(50));
        QVERIFY(parser.lastParseOffset() > text.toUtf8().size() / 2);
        for (std::size_t i = 0; i < 50; ++i)
            QCOMPARE(parser.blocks()[i].get(), before[i].get());
        QCOMPARE(
            test::dumpBlocks(parser.blocks()), test::dumpBlocks(MarkdownParser::parse(parser.text().toUtf8()).blocks));
    }

    void appendingParsesOnlyTheTail()
    {
        QString text;
        for (int i = 0; i < 50; ++i)
            text += QStringLiteral("Paragraph number %1 with some words.\n\n").arg(i);
        MarkdownIncrementalParser parser;
        parser.update(text);
        const std::vector<MarkdownBlockPtr> before = parser.blocks();
        const qsizetype firstChanged = parser.update(text + QStringLiteral("A new one"));
        QCOMPARE(firstChanged, qsizetype(50));
        QVERIFY(parser.lastParseOffset() > text.toUtf8().size() / 2);
        // Untouched blocks are the very same objects.
        for (std::size_t i = 0; i < before.size(); ++i)
            QCOMPARE(parser.blocks()[i].get(), before[i].get());
    }

    void growingLastBlockChangesOnlyIt()
    {
        MarkdownIncrementalParser parser;
        parser.update(QStringLiteral("one\n\ntwo\n\nthr"));
        const MarkdownBlockPtr first = parser.blocks()[0];
        QCOMPARE(parser.update(QStringLiteral("one\n\ntwo\n\nthree")), qsizetype(2));
        QCOMPARE(parser.blocks()[0].get(), first.get());
        QCOMPARE(parser.update(QStringLiteral("one\n\ntwo\n\nthree")), qsizetype(3));
    }

    void replacedTextKeepsEqualBlocks()
    {
        MarkdownIncrementalParser parser;
        parser.update(QStringLiteral("one\n\ntwo\n\nthree"));
        const MarkdownBlockPtr last = parser.blocks()[2];
        // The sanitizer may change an earlier part of a reply: a whole parse, equal blocks kept.
        QCOMPARE(parser.update(QStringLiteral("one\n\nTWO\n\nthree")), qsizetype(1));
        QCOMPARE(parser.lastParseOffset(), qsizetype(0));
        QCOMPARE(parser.blocks()[2].get(), last.get());
    }

    void referenceDefinitionsForceWholeParse()
    {
        MarkdownIncrementalParser parser;
        parser.update(QStringLiteral("see [x]\n\nmore\n\n"));
        parser.update(QStringLiteral("see [x]\n\nmore\n\n[x]: https://x.y"));
        QCOMPARE(parser.lastParseOffset(), qsizetype(0));
        QCOMPARE(test::dumpBlocks(parser.blocks()), QStringLiteral("p see [x](https://x.y)\np more"));
    }

    // Once the text has very many bare addresses they are found by the linear scan everywhere in
    // it, also in the blocks parsed before, just as a parse of the whole text finds them.
    void manyAddressesSwitchTheWholeText()
    {
        QString document = QStringLiteral("https://a.b/*c*d\n\n");
        for (int i = 0; i < 600; ++i)
            document += QStringLiteral("www.example%1.com").arg(i) + QLatin1StringView(i % 50 == 49 ? "\n\n" : " ");
        document += QStringLiteral("_www.e.org_ after");
        MarkdownIncrementalParser parser;
        for (qsizetype end = 0; end <= document.size(); end += 211) {
            const QString prefix = document.left(end);
            parser.update(prefix);
            QCOMPARE(
                test::dumpBlocks(parser.blocks()), test::dumpBlocks(MarkdownParser::parse(prefix.toUtf8()).blocks));
        }
        parser.update(document);
        QCOMPARE(test::dumpBlocks(parser.blocks()), test::dumpBlocks(MarkdownParser::parse(document.toUtf8()).blocks));
        QVERIFY(test::dumpBlocks(parser.blocks()).startsWith(QStringLiteral("p <https://a.b/>(https://a.b/)_c_d\n")));
    }
};

QTEST_GUILESS_MAIN(TestMarkdownIncremental)
#include "tst_markdown_incremental.moc"
