/*
 * Data-driven QtTest table for readDecimalInteger, which turns text into an optional qint64. The
 * accepted rows are an optional single sign followed by ASCII digits that fit in qint64. Every
 * other row expects std::nullopt, including rows with spaces, separators, exponents, hex prefixes
 * and digits from other scripts.
 */
#include "core/utils/decimal_integer.h"

#include <QTest>

#include <optional>

// Registers std::optional<qint64> with the meta-type system, which QTest::addColumn and QFETCH
// need for a column type that is not built in.
Q_DECLARE_METATYPE(std::optional<qint64>)

class TestDecimalInteger : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("expected");
        const std::optional<qint64> none;
        QTest::newRow("digits") << QStringLiteral("990") << std::optional<qint64>(990);
        QTest::newRow("leading zero") << QStringLiteral("05") << std::optional<qint64>(5);
        QTest::newRow("plus sign") << QStringLiteral("+7") << std::optional<qint64>(7);
        QTest::newRow("minus sign") << QStringLiteral("-12") << std::optional<qint64>(-12);
        QTest::newRow("negative zero") << QStringLiteral("-0") << std::optional<qint64>(0);
        // Both exact qint64 bounds are accepted and one step past either is rejected, so the
        // negative side takes one more unit of magnitude than the positive side, and neither side
        // wraps.
        QTest::newRow("largest") << QStringLiteral("9223372036854775807")
                                 << std::optional<qint64>(std::numeric_limits<qint64>::max());
        QTest::newRow("smallest") << QStringLiteral("-9223372036854775808")
                                  << std::optional<qint64>(std::numeric_limits<qint64>::min());
        QTest::newRow("one past largest") << QStringLiteral("9223372036854775808") << none;
        QTest::newRow("one past smallest") << QStringLiteral("-9223372036854775809") << none;
        QTest::newRow("far too long") << QStringLiteral("123456789012345678901234567890") << none;
        QTest::newRow("empty") << QString() << none;
        QTest::newRow("sign alone") << QStringLiteral("-") << none;
        QTest::newRow("two signs") << QStringLiteral("+-1") << none;
        QTest::newRow("fraction") << QStringLiteral("2.5") << none;
        // "990.0" is rejected even though its value is whole: only the digit form counts, not the
        // numeric value.
        QTest::newRow("integral fraction") << QStringLiteral("990.0") << none;
        QTest::newRow("grouped") << QStringLiteral("1,500") << none;
        QTest::newRow("exponent") << QStringLiteral("1e3") << none;
        QTest::newRow("hexadecimal") << QStringLiteral("0x10") << none;
        // No trimming is done, so a single leading space is enough to give nullopt.
        QTest::newRow("surrounding space") << QStringLiteral(" 990") << none;
        QTest::newRow("persian digits") << QStringLiteral("\u06F0\u06F9") << none;
        QTest::newRow("arabic-indic digits") << QStringLiteral("\u0665") << none;
        QTest::newRow("fullwidth digit") << QStringLiteral("\uFF15") << none;
        QTest::newRow("word") << QStringLiteral("true") << none;
    }

    void read()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(zelko::readDecimalInteger(text), expected);
    }
};

QTEST_APPLESS_MAIN(TestDecimalInteger)
#include "tst_decimal_integer.moc"
