/*
 * Checks that zelko::parseJsonQuickly either gives exactly the value that the general parser, run
 * with exceptions off, gives for the same text, or gives nothing. It also checks that
 * zelko::parseJsonBody matches zelko::parseJson, with the same value or the same refusal. One
 * table of inputs feeds both checks, and the second table reuses it and adds malformed UTF-8 and a
 * realistic message list. sameShape compares strictly, down to the kind of number and the sign of
 * zero. outcomeOf turns a throwing parse into an optional, so a refusal compares as an empty
 * result.
 */
#include "core/api/quick_json.h"

#include <QTest>

using zelko::Json;

namespace {

// Same value and the same kind of value all the way down (1 stored unsigned is not 1 stored signed).
bool sameShape(const Json &a, const Json &b)
{
    // Comparing type() first is what tells number kinds apart, since == on its own compares
    // numbers of different kinds by value.
    if (a.type() != b.type())
        return false;
    if (a.is_object()) {
        if (a.size() != b.size())
            return false;
        // Walks both objects in step, so keys must come out in the same order on both sides; the
        // size check above keeps bi from running past b's end.
        auto bi = b.begin();
        for (auto ai = a.begin(); ai != a.end(); ++ai, ++bi) {
            if (ai.key() != bi.key() || !sameShape(ai.value(), bi.value()))
                return false;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!sameShape(a[i], b[i]))
                return false;
        }
        return true;
    }
    // -0.0 == 0.0 holds, so signbit is what catches one side giving 0.0 where the other gives
    // -0.0, as in the "g":-0.0 row.
    if (a.is_number_float())
        return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    return a == b;
}

// The value a parse gives, or nothing when it refuses the text.
std::optional<Json> outcomeOf(Json (*parse)(QByteArrayView), const QByteArray &text)
{
    // Only parse_error counts as a refusal; any other exception escapes and fails the test.
    try {
        return parse(text);
    } catch (const Json::parse_error &) {
        return std::nullopt;
    }
}

// For example, depth 3 gives "[[[]]]", which is valid JSON at any depth.
QByteArray deeplyNested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

// The quick reader must give exactly what the general parser gives, or step aside.
class TestQuickJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreesWithTheGeneralParser_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("quick"); // the quick reader decides it alone

        QTest::newRow("delta") << QStringLiteral("{\"content\":\"سلام **دنیا** `x`\",\"replace\":false}").toUtf8()
                               << true;
        QTest::newRow("numbers") << QByteArray(
            "{\"a\":1,\"b\":-2,\"c\":3.5,\"d\":1e3,\"e\":-0,\"f\":0.0,\"g\":-0.0,\"h\":1E+2,\"i\":2.5e-3}")
                                 << true;
        // These are the largest unsigned value, the smallest signed value, and 2^63, which fits
        // only as unsigned; the next two rows go one past each limit.
        QTest::newRow("integer limits") << QByteArray("[18446744073709551615,-9223372036854775808,9223372036854775808]")
                                        << true;
        QTest::newRow("unsigned overflow") << QByteArray("[18446744073709551616]") << false;
        QTest::newRow("signed overflow") << QByteArray("[-9223372036854775809]") << false;
        QTest::newRow("huge integer") << QByteArray("123456789012345678901234567890") << false;
        QTest::newRow("exponent out of range") << QByteArray("{\"x\":1e400}") << false;
        // The quick reader accepts this, so sameShape then requires both parsers to keep the same
        // value for "a".
        QTest::newRow("repeated key") << QByteArray("{\"a\":1,\"b\":2,\"a\":3}") << true;
        QTest::newRow("escapes") << QByteArray("\"\\u0041\\n\\t\\\"\\\\\\/\\b\\f\\r\\u00e9\\ud83d\\ude00\\u0000\"")
                                 << true;
        QTest::newRow("lone high surrogate") << QByteArray("\"\\ud800\"") << false;
        QTest::newRow("lone low surrogate") << QByteArray("\"\\udc00x\"") << false;
        QTest::newRow("high surrogate then text") << QByteArray("\"\\ud800\\u0041\"") << false;
        QTest::newRow("bad escape") << QByteArray("\"\\x\"") << false;
        QTest::newRow("short unicode escape") << QByteArray("\"\\u12\"") << false;
        QTest::newRow("raw control character") << QByteArray("\"a\x01"
                                                             "b\"")
                                               << false;
        QTest::newRow("raw tab in string") << QByteArray("\"a\tb\"") << false;
        QTest::newRow("nested") << QByteArray("[1,[2,[3,{\"a\":[4,{}]}]],[]]") << true;
        QTest::newRow("white space") << QByteArray(" \r\n{ \"a\" : [ ] ,\"b\":\t\"c\" } \t\n") << true;
        // JSON white space is only space, tab, LF and CR, so a leading form feed must make the
        // quick reader decline.
        QTest::newRow("form feed is not white space") << QByteArray("\f{}") << false;
        QTest::newRow("empty object, list, text") << QByteArray("[{},[],\"\"]") << true;
        QTest::newRow("literals") << QByteArray("[true,false,null]") << true;
        QTest::newRow("leading zero") << QByteArray("01") << false;
        QTest::newRow("dot without digits") << QByteArray("1.") << false;
        QTest::newRow("dot first") << QByteArray(".5") << false;
        QTest::newRow("bare minus") << QByteArray("-") << false;
        QTest::newRow("exponent without digits") << QByteArray("1e") << false;
        QTest::newRow("plus sign") << QByteArray("+1") << false;
        QTest::newRow("cut literal") << QByteArray("tru") << false;
        QTest::newRow("literal with tail") << QByteArray("truex") << false;
        QTest::newRow("trailing comma in object") << QByteArray("{\"a\":1,}") << false;
        QTest::newRow("trailing comma in list") << QByteArray("[1,]") << false;
        QTest::newRow("two documents") << QByteArray("{\"a\":1}{\"b\":2}") << false;
        QTest::newRow("unquoted key") << QByteArray("{a:1}") << false;
        QTest::newRow("comment") << QByteArray("/*c*/1") << false;
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{}") << false;
        QTest::newRow("words") << QByteArray("hello there") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("unclosed object") << QByteArray("{\"a\":1") << false;
        QTest::newRow("unclosed text") << QByteArray("\"abc") << false;
        // The quick reader's depth bound lies between 60 and 500 levels; both texts are valid, so
        // the false row checks that it declines rather than refuses.
        QTest::newRow("deep nesting within the bound") << deeplyNested(60) << true;
        QTest::newRow("deep nesting past the bound") << deeplyNested(500) << false;
    }

    void agreesWithTheGeneralParser()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, quick);
        // The view spans the whole array by size, not up to a NUL byte.
        const std::string_view view(text.constData(), static_cast<size_t>(text.size()));
        const std::optional<Json> fast = zelko::parseJsonQuickly(view);
        // With no callback and exceptions off, a refusal comes back as a discarded value instead
        // of a throw.
        const Json general = Json::parse(view.begin(), view.end(), nullptr, false);
        // When the quick reader declines, the general result is not checked at all, because the
        // caller falls back to it.
        QCOMPARE(fast.has_value(), quick);
        if (fast) {
            // A quick value for text that the general parser refuses would fail here.
            QVERIFY(!general.is_discarded());
            QVERIFY2(sameShape(*fast, general), (fast->dump() + " vs " + general.dump()).c_str());
        }
    }

    // A reply body goes through the quick reader when it can: the outcome must be parseJson's, the
    // same value or the same refusal, malformed UTF-8 included (the quick reader does not check it).
    void bodyParseAgreesWithParseJson_data()
    {
        // Only the text column is fetched in this test, so the quick column of the reused rows is
        // ignored.
        agreesWithTheGeneralParser_data();
        // These texts are sound JSON apart from their bytes, so parseJsonBody must still refuse
        // them the way parseJson does.
        QTest::newRow("stray continuation byte in text") << QByteArray("{\"a\":\"x\x80y\"}") << false;
        QTest::newRow("overlong form in text") << QByteArray("[\"\xC0\xAF\"]") << false;
        QTest::newRow("encoded surrogate in text") << QByteArray("[\"\xED\xA0\x80\"]") << false;
        QTest::newRow("past U+10FFFF in text") << QByteArray("[\"\xF4\x90\x80\x80\"]") << false;
        // This text is also unclosed, so it fails for two reasons at once.
        QTest::newRow("cut character at the end") << QByteArray("[\"\xD8") << false;
        QTest::newRow("messages") << QStringLiteral("{\"messages\":[{\"id\":7,\"role\":\"user\",\"content\":\"سلام\"},"
                                                    "{\"id\":8,\"role\":\"assistant\",\"content\":\"**hi** 🙂\"}]}")
                                         .toUtf8()
                                  << true;
    }

    void bodyParseAgreesWithParseJson()
    {
        QFETCH(QByteArray, text);
        const std::optional<Json> expected = outcomeOf(zelko::parseJson, text);
        const std::optional<Json> parsed = outcomeOf(zelko::parseJsonBody, text);
        // Either both refuse the text or both give a value, and a value must then match in shape.
        QCOMPARE(parsed.has_value(), expected.has_value());
        if (parsed)
            QVERIFY2(sameShape(*parsed, *expected), (parsed->dump() + " vs " + expected->dump()).c_str());
    }
};

QTEST_GUILESS_MAIN(TestQuickJson)
#include "tst_quick_json.moc"
