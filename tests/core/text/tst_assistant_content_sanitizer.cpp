#include "core/text/assistant_content_sanitizer.h"
#include "sanitizer_cases.h"

#include <QTest>

using zelko::AssistantContentSanitizer;

namespace {

QString text(std::u16string_view view)
{
    return QStringView(view).toString();
}

unsigned fnv1a(const QString &value)
{
    unsigned hash = 0x811c9dc5u;
    for (const QChar c : value) {
        hash ^= c.unicode();
        hash *= 0x01000193u;
    }
    return hash;
}

} // namespace

class TestAssistantContentSanitizer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every expectation is what the rules give when run literally by an ECMAScript engine.
    void cleansAsTheRules_data()
    {
        QTest::addColumn<int>("index");
        int index = 0;
        for (const auto &c : cases::sanitizerCases) {
            QTest::addRow("%d %s", index, qPrintable(text(c.name))) << index;
            ++index;
        }
    }

    void cleansAsTheRules()
    {
        QFETCH(int, index);
        const auto &c = cases::sanitizerCases[index];
        const QString input = text(c.text);
        QCOMPARE(AssistantContentSanitizer::sanitize(input), text(c.sanitized));
        QCOMPARE(AssistantContentSanitizer::stripThoughts(input), text(c.strippedOfThoughts));
        QCOMPARE(AssistantContentSanitizer::_filterMetaReasoningLines(input), text(c.metaLinesFiltered));
        QCOMPARE(AssistantContentSanitizer::_isMetaReasoningBlock(input), c.isMetaBlock);
        QCOMPARE(AssistantContentSanitizer::_normalizeTextBlock(input), text(c.normalized));
    }

    // What the reader sees of the answer is never changed: code, indentation and structure come back
    // as they were, while leaked planning around them still goes. Written out by hand, so the rules
    // the cases above are computed by are held to what they are for.
    void keepsTheAnswer_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("shown");

        const QString python = QStringLiteral("```python\ndef total(items):\n    result = 0\n\n"
                                              "    for item in items:\n        result += item\n\n\n"
                                              "    return result\n```");
        QTest::newRow("Python block with blank lines keeps its indentation") << QStringLiteral("Code:\n\n") + python
                + QStringLiteral("\n\nDone.") << QStringLiteral("Code:\n\n") + python + QStringLiteral("\n\nDone.");

        const QString twoBlocks = QStringLiteral("```js\na();\n\n```\n\nThen:\n\n```js\nb();\n\n```\n\n"
                                                 "| a | b |\n|---|---|\n| 1 | 2 |");
        QTest::newRow("two code blocks with identical closing lines both stay closed") << twoBlocks << twoBlocks;

        const QString persian = QStringLiteral("برای ورود، کاربر لازم است شماره موبایل خود را وارد کند.");
        QTest::newRow("Persian prose stays while English planning goes")
            << QStringLiteral("The user wants a short guide.\nI must answer in the same language.\n\n") + persian
            << persian;

        const QString structure = QStringLiteral("- one\n- two\n\n| a | b |\n|---|---|\n| 1 | 2 |");
        QTest::newRow("a repeated list and table stay") << structure + QStringLiteral("\n\nText.\n\n") + structure
                + QStringLiteral("\n\nText.") << structure + QStringLiteral("\n\nText.\n\n") + structure;

        const QString growing = QStringLiteral("Run:\n\n```bash\nnpm install\n\n\nnpm run build\n");
        QTest::newRow("an unclosed fence at the end of a growing reply stays code") << growing << growing;
    }

    void keepsTheAnswer()
    {
        QFETCH(QString, reply);
        QFETCH(QString, shown);
        QCOMPARE(AssistantContentSanitizer::sanitize(reply), shown);
    }

    // Hostile and huge replies finish, in time proportional to their length, with the result the
    // rules give.
    void largeAndHostileReplies_data()
    {
        QTest::addColumn<int>("index");
        int index = 0;
        for (const auto &c : cases::sanitizerStressCases) {
            QTest::addRow("%s", qPrintable(text(c.name))) << index;
            ++index;
        }
    }

    void largeAndHostileReplies()
    {
        QFETCH(int, index);
        const auto &c = cases::sanitizerStressCases[index];
        const QString input = text(c.prefix) + text(c.piece).repeated(c.pieceCount) + text(c.middle)
            + text(c.closer).repeated(c.closerCount) + text(c.suffix);
        const QString sanitized = AssistantContentSanitizer::sanitize(input);
        QCOMPARE(sanitized.size(), qsizetype(c.sanitizedLength));
        QCOMPARE(fnv1a(sanitized), c.sanitizedHash);
        const QString stripped = AssistantContentSanitizer::stripThoughts(input);
        QCOMPARE(stripped.size(), qsizetype(c.strippedLength));
        QCOMPARE(fnv1a(stripped), c.strippedHash);
    }

    // Unpaired surrogates (which no text from the service carries) are kept, and the rules apply
    // around them as they do in ECMAScript.
    void unpairedSurrogates()
    {
        const QString high(QChar(0xD800));
        const QString low(QChar(0xDC00));
        const QString input = QStringLiteral("<think>x</think>A") + high + QStringLiteral("\n\nThought: B") + low;
        QCOMPARE(AssistantContentSanitizer::sanitize(input), QStringLiteral("A") + high + QStringLiteral("\n B") + low);
    }
};

QTEST_APPLESS_MAIN(TestAssistantContentSanitizer)
#include "tst_assistant_content_sanitizer.moc"
