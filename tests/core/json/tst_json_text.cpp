#include "core/json/json.h"

#include <QTest>

using zelko::Json;

class TestJsonText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textForm_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("string unchanged") << QByteArray(R"(" kept  ")") << QStringLiteral(" kept  ");
        QTest::newRow("persian string") << QByteArray(R"("سلام")") << QStringLiteral("سلام");
        QTest::newRow("true") << QByteArray("true") << QStringLiteral("true");
        QTest::newRow("false") << QByteArray("false") << QStringLiteral("false");
        QTest::newRow("integer") << QByteArray("7") << QStringLiteral("7");
        QTest::newRow("negative integer") << QByteArray("-42") << QStringLiteral("-42");
        QTest::newRow("large unsigned") << QByteArray("18446744073709551615") << QStringLiteral("18446744073709551615");
        QTest::newRow("integral fraction keeps .0") << QByteArray("120.0") << QStringLiteral("120.0");
        QTest::newRow("fraction") << QByteArray("2.5") << QStringLiteral("2.5");
        QTest::newRow("small fraction") << QByteArray("0.000001") << QStringLiteral("0.000001");
        QTest::newRow("tiny fraction") << QByteArray("1e-7") << QStringLiteral("1e-7");
        QTest::newRow("huge fraction") << QByteArray("1e21") << QStringLiteral("1e+21");
        QTest::newRow("negative fraction") << QByteArray("-0.25") << QStringLiteral("-0.25");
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

    void nullAndMissingAreAbsent()
    {
        const Json object = zelko::parseJson(R"({"a":null,"b":"x"})");
        QVERIFY(!zelko::jsonText(object, "a").has_value());
        QVERIFY(!zelko::jsonText(object, "missing").has_value());
        QCOMPARE(zelko::jsonTextOr(object, "missing", QStringLiteral("fallback")), QStringLiteral("fallback"));
        QVERIFY(!zelko::jsonText(Json::array(), "b").has_value());
        QCOMPARE(zelko::jsonTextOr(object, "b"), QStringLiteral("x"));
    }

    void booleansAreStrict()
    {
        const Json object = zelko::parseJson(R"({"t":true,"f":false,"one":1,"word":"true"})");
        QVERIFY(zelko::jsonIsTrue(object, "t"));
        QVERIFY(!zelko::jsonIsTrue(object, "one"));
        QVERIFY(!zelko::jsonIsTrue(object, "word"));
        QVERIFY(zelko::jsonIsFalse(object, "f"));
        QVERIFY(!zelko::jsonIsFalse(object, "missing"));
    }
};

QTEST_GUILESS_MAIN(TestJsonText)
#include "tst_json_text.moc"
