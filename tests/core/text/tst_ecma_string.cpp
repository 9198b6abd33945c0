/*
 * Tests the ECMAScript-style string helpers in ecma. toLowerCase and trimmed are checked against
 * tables of expected results, and toWellFormed against hand-written rows. A separate case checks
 * that lowering passes unpaired surrogates through. withUnits builds a QString one UTF-16 unit at
 * a time, so rows can hold lone or misordered surrogates.
 */
#include "core/text/ecma_lower_case.h"
#include "core/text/ecma_string.h"
#include "ecma_string_cases.h"

#include <QTest>

namespace ecma = zelko::ecma;

namespace {

// Builds text with unpaired surrogates, which a string literal cannot hold.
QString withUnits(std::initializer_list<char16_t> units)
{
    QString text;
    for (char16_t unit : units)
        text.append(QChar(unit));
    return text;
}

} // namespace

class TestEcmaString : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toLowerCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        for (const auto &c : cases::lowerCaseCases)
            QTest::newRow(qPrintable(QStringView(c.name).toString()))
                << QStringView(c.text).toString() << QStringView(c.expected).toString();
    }

    void toLowerCase()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ecma::toLowerCase(text), expected);
    }

    void toLowerCaseKeepsUnpairedSurrogates()
    {
        // Letters around the lone high and lone low are lowered, while the surrogates themselves
        // pass through unchanged.
        QCOMPARE(
            ecma::toLowerCase(withUnits({ u'A', 0xD800, u'B', 0xDC00 })), withUnits({ u'a', 0xD800, u'b', 0xDC00 }));
    }

    void trimmed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        for (const auto &c : cases::trimCases)
            QTest::newRow(qPrintable(QStringView(c.name).toString()))
                << QStringView(c.text).toString() << QStringView(c.expected).toString();
    }

    void trimmed()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // trimmed yields a view, and toString turns it into a QString for the comparison.
        QCOMPARE(ecma::trimmed(text).toString(), expected);
    }

    void toWellFormed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // A proper high-then-low pair is left exactly as it is.
        QTest::newRow("well formed") << withUnits({ u'a', 0xD83D, 0xDE00 }) << withUnits({ u'a', 0xD83D, 0xDE00 });
        QTest::newRow("lone high") << withUnits({ u'a', 0xD800, u'b' }) << QStringLiteral("a\uFFFDb");
        QTest::newRow("lone low") << withUnits({ 0xDC00, u'b' }) << QStringLiteral("\uFFFDb");
        // A low followed by a high is not a pair, so each one becomes U+FFFD on its own.
        QTest::newRow("reversed pair") << withUnits({ 0xDE00, 0xD83D }) << QStringLiteral("\uFFFD\uFFFD");
        QTest::newRow("high at the end") << withUnits({ u'a', 0xD83D }) << QStringLiteral("a\uFFFD");
        // The first high is followed by another high, so only it is replaced. The second high
        // pairs with the low and stays.
        QTest::newRow("two highs, then a low")
            << withUnits({ 0xD83D, 0xD83D, 0xDE00 }) << (QStringLiteral("\uFFFD") + withUnits({ 0xD83D, 0xDE00 }));
    }

    void toWellFormed()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ecma::toWellFormed(text), expected);
    }
};

QTEST_APPLESS_MAIN(TestEcmaString)
#include "tst_ecma_string.moc"
