/*
 * Checks zelko's JSON helpers: the text form that jsonText gives a parsed value, the cap on
 * nesting depth, how unreadable text fails, and lookups of null, missing and non-boolean values.
 * parseJson throws Json::parse_error on any rejected input, while parseJsonOrDiscarded returns a
 * discarded value instead; the nesting and error tests check that both agree. Accepted texts must
 * also round-trip byte for byte through toJsonBytes.
 */
#include "core/json/json.h"

#include <QTest>

using zelko::Json;
using zelko::maxJsonDepth;

namespace {

// `open` repeated `depth` times, then `inner`, then `close` as many times.
QByteArray nested(const QByteArray &open, const QByteArray &inner, const QByteArray &close, int depth)
{
    // For example, nested("[", "1", "]", 3) gives "[[[1]]]".
    return open.repeated(depth) + inner + close.repeated(depth);
}

} // namespace

class TestJsonText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textForm_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // Strings come back without their quotes, with inner and outer spaces kept.
        QTest::newRow("string unchanged") << QByteArray(R"(" kept  ")") << QStringLiteral(" kept  ");
        QTest::newRow("persian string") << QByteArray(R"("سلام")") << QStringLiteral("سلام");
        QTest::newRow("true") << QByteArray("true") << QStringLiteral("true");
        QTest::newRow("false") << QByteArray("false") << QStringLiteral("false");
        QTest::newRow("integer") << QByteArray("7") << QStringLiteral("7");
        QTest::newRow("negative integer") << QByteArray("-42") << QStringLiteral("-42");
        // The largest 64-bit unsigned value stays an exact integer.
        QTest::newRow("large unsigned") << QByteArray("18446744073709551615") << QStringLiteral("18446744073709551615");
        // A number written with a fraction keeps it even when whole, so 120.0 does not become 120.
        QTest::newRow("integral fraction keeps .0") << QByteArray("120.0") << QStringLiteral("120.0");
        QTest::newRow("fraction") << QByteArray("2.5") << QStringLiteral("2.5");
        QTest::newRow("small fraction") << QByteArray("0.000001") << QStringLiteral("0.000001");
        QTest::newRow("tiny fraction") << QByteArray("1e-7") << QStringLiteral("1e-7");
        // Large fractions are written with an exponent that has an explicit sign, as in "1e+21".
        QTest::newRow("huge fraction") << QByteArray("1e21") << QStringLiteral("1e+21");
        QTest::newRow("negative fraction") << QByteArray("-0.25") << QStringLiteral("-0.25");
        // Lists and objects are written compactly, without the spaces of the input.
        QTest::newRow("list") << QByteArray("[1, \"a\"]") << QStringLiteral("[1,\"a\"]");
        QTest::newRow("object keeps key order") << QByteArray(R"({"b":1,"a":2})") << QStringLiteral(R"({"b":1,"a":2})");
    }

    void textForm()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        const auto text = zelko::jsonText(zelko::parseJson(json));
        QVERIFY(text.has_value());
        QCOMPARE(*text, expected);
    }

    void nestingIsCapped_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("lists at the cap") << nested("[", "1", "]", maxJsonDepth) << true;
        QTest::newRow("lists one over the cap") << nested("[", "1", "]", maxJsonDepth + 1) << false;
        QTest::newRow("objects at the cap") << nested("{\"a\":", "1", "}", maxJsonDepth) << true;
        QTest::newRow("objects one over the cap") << nested("{\"a\":", "1", "}", maxJsonDepth + 1) << false;
        // Each repeat opens a list and an object, adding two levels, and the empty list inside
        // adds one more.
        QTest::newRow("mixed one over the cap") << nested("[{\"a\":", "[]", "}]", maxJsonDepth / 2) << false;
        QTest::newRow("deep lists") << nested("[", "", "]", 20000) << false;
        QTest::newRow("deep objects") << nested("{\"\":", "{}", "}", 32000) << false;
        QTest::newRow("brackets inside a string")
            << nested("[", "\"" + QByteArray(40000, '[') + QByteArray(40000, '{') + "\"", "]", maxJsonDepth) << true;
        // The escaped quote does not end the string, so the brackets after it remain string
        // content.
        QTest::newRow("escaped quote inside a string") << nested("[", "\"\\\"[[[{{{\\\\\"", "]", maxJsonDepth) << true;
        QTest::newRow("key holding brackets") << nested("{\"[[[[\":", "0", "}", maxJsonDepth) << true;
    }

    void nestingIsCapped()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, accepted);
        QCOMPARE(zelko::parseJsonOrDiscarded(json).is_discarded(), !accepted);
        if (accepted) {
            const Json copy = zelko::parseJson(json);
            // Every accepted input here is already compact, so writing the parsed value back gives
            // the same bytes.
            QCOMPARE(zelko::toJsonBytes(copy), json);
        } else {
            QVERIFY_THROWS_EXCEPTION(Json::parse_error, zelko::parseJson(json));
        }
    }

    void unreadableTextIsAParseError_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("number over the range of a double") << QByteArray("1e400");
        QTest::newRow("negative number over the range") << QByteArray("[-1e99999]");
        // An exponent too long for any integer type must still fail as a parse error.
        QTest::newRow("exponent too long for any integer") << QByteArray("{\"a\":1e12345678901234567890}");
        QTest::newRow("unfinished object") << QByteArray("{\"a\":1");
        QTest::newRow("not JSON") << QByteArray("tru");
    }

    // Every text that does not read as a value fails the same way, so the one handler callers have
    // for unreadable text catches it.
    void unreadableTextIsAParseError()
    {
        QFETCH(QByteArray, json);
        QVERIFY(zelko::parseJsonOrDiscarded(json).is_discarded());
        QVERIFY_THROWS_EXCEPTION(Json::parse_error, zelko::parseJson(json));
    }

    void nullAndMissingAreAbsent()
    {
        const Json object = zelko::parseJson(R"({"a":null,"b":"x"})");
        QVERIFY(!zelko::jsonText(object, "a").has_value());
        QVERIFY(!zelko::jsonText(object, "missing").has_value());
        QCOMPARE(zelko::jsonTextOr(object, "missing", QStringLiteral("fallback")), QStringLiteral("fallback"));
        // Looking up a key in an array gives no value rather than failing.
        QVERIFY(!zelko::jsonText(Json::array(), "b").has_value());
        QCOMPARE(zelko::jsonTextOr(object, "b"), QStringLiteral("x"));
    }

    void booleansAreStrict()
    {
        const Json object = zelko::parseJson(R"({"t":true,"f":false,"one":1,"word":"true"})");
        QVERIFY(zelko::jsonIsTrue(object, "t"));
        // Only a JSON true counts as true; the number 1 and the string "true" do not.
        QVERIFY(!zelko::jsonIsTrue(object, "one"));
        QVERIFY(!zelko::jsonIsTrue(object, "word"));
        QVERIFY(zelko::jsonIsFalse(object, "f"));
        // A missing key is neither true nor false.
        QVERIFY(!zelko::jsonIsFalse(object, "missing"));
    }
};

QTEST_GUILESS_MAIN(TestJsonText)
#include "tst_json_text.moc"
