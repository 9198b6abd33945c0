/*
 * Table-driven checks of PlanItem::fromJson. Each row of fromJson_data pairs a JSON text with the
 * six field values expected once zelko::parseJson has parsed it and fromJson has read it, and
 * fromJson compares those fields one at a time. The rows fix the defaults for missing or
 * non-object input and which number forms count as whole integers. They also fix that purchasable
 * defaults to true and featured to false, and that only a real JSON boolean changes either one.
 */
#include "models/plan_item.h"

#include <QTest>

using zelko::PlanItem;

class TestPlanItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("amountToman");
        QTest::addColumn<bool>("purchasable");
        QTest::addColumn<bool>("featured");
        QTest::addColumn<qint64>("estimatedConversations");
        // Both non-object roots expect the same result as an empty object: empty texts, zero
        // counts, purchasable true and featured false.
        QTest::newRow("empty object") << QByteArray("{}") << QString() << QString() << qint64(0) << true << false
                                      << qint64(0);
        QTest::newRow("not an object") << QByteArray("[1]") << QString() << QString() << qint64(0) << true << false
                                       << qint64(0);
        // Unknown keys such as token_limit, price and max_tokens are ignored, and name keeps its
        // spaces, so fromJson does no trimming.
        QTest::newRow("full package") << QByteArray(
            R"({"id":"p1","name":" Gold ","amount_toman":250000,"purchasable":true,"featured":true,)"
            R"("estimated_conversations":40,"token_limit":9,"price":"x","max_tokens":1})")
                                      << QStringLiteral("p1") << QStringLiteral(" Gold ") << qint64(250000) << true
                                      << true << qint64(40);
        // Numbers become text for id and name (7 gives "7", 12.5 gives "12.5"), and digit-only
        // texts such as "990" are parsed for the counts.
        QTest::newRow("numbers as texts")
            << QByteArray(R"({"id":7,"name":12.5,"amount_toman":"990",)"
                          R"("estimated_conversations":"12"})")
            << QStringLiteral("7") << QStringLiteral("12.5") << qint64(990) << true << false << qint64(12);
        // Counts must be whole: 2.5 and 3.7 read 0 and are not rounded or truncated, and the next
        // row shows that 990.0 also reads 0.
        QTest::newRow("fractions read 0") << QByteArray(R"({"amount_toman":2.5,"estimated_conversations":3.7})")
                                          << QString() << QString() << qint64(0) << true << false << qint64(0);
        QTest::newRow("integral fraction reads 0") << QByteArray(R"({"amount_toman":990.0})") << QString() << QString()
                                                   << qint64(0) << true << false << qint64(0);
        // Text counts must be bare digits. A group separator here, or a leading space in the next
        // row, makes the whole value 0 rather than giving a partial parse.
        QTest::newRow("grouped text reads 0") << QByteArray(R"({"amount_toman":"1,500"})") << QString() << QString()
                                              << qint64(0) << true << false << qint64(0);
        QTest::newRow("padded text reads 0") << QByteArray(R"({"amount_toman":" 990"})") << QString() << QString()
                                             << qint64(0) << true << false << qint64(0);
        QTest::newRow("boolean and null read 0")
            << QByteArray(R"({"amount_toman":true,"estimated_conversations":null})") << QString() << QString()
            << qint64(0) << true << false << qint64(0);
        // The largest unsigned 64-bit value does not fit in qint64, so the row expects 0 instead
        // of a wrapped value.
        QTest::newRow("beyond 64 bits reads 0") << QByteArray(R"({"amount_toman":18446744073709551615})") << QString()
                                                << QString() << qint64(0) << true << false << qint64(0);
        // A leading minus sign in text is accepted and the negative amount is kept as it is.
        QTest::newRow("negative kept") << QByteArray(R"({"amount_toman":"-5"})") << QString() << QString() << qint64(-5)
                                       << true << false << qint64(0);
        // Only a JSON false turns purchasable off. The next three rows show that 0, the text
        // "false" and null all leave it true.
        QTest::newRow("purchasable only withheld by false") << QByteArray(R"({"purchasable":false})") << QString()
                                                            << QString() << qint64(0) << false << false << qint64(0);
        QTest::newRow("purchasable 0 stays yes")
            << QByteArray(R"({"purchasable":0})") << QString() << QString() << qint64(0) << true << false << qint64(0);
        QTest::newRow("purchasable text false stays yes") << QByteArray(R"({"purchasable":"false"})") << QString()
                                                          << QString() << qint64(0) << true << false << qint64(0);
        QTest::newRow("purchasable null stays yes") << QByteArray(R"({"purchasable":null})") << QString() << QString()
                                                    << qint64(0) << true << false << qint64(0);
        // featured mirrors purchasable the other way round: a string "true" or the number 1 leaves
        // it false.
        QTest::newRow("featured text true stays no") << QByteArray(R"({"featured":"true"})") << QString() << QString()
                                                     << qint64(0) << true << false << qint64(0);
        QTest::newRow("featured 1 stays no")
            << QByteArray(R"({"featured":1})") << QString() << QString() << qint64(0) << true << false << qint64(0);
    }

    void fromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(qint64, amountToman);
        QFETCH(bool, purchasable);
        QFETCH(bool, featured);
        QFETCH(qint64, estimatedConversations);
        // fromJson gets whatever parseJson returns, so the non-object rows exercise fromJson's
        // handling of an array root.
        const PlanItem item = PlanItem::fromJson(zelko::parseJson(json));
        QCOMPARE(item.id, id);
        QCOMPARE(item.name, name);
        QCOMPARE(item.amountToman, amountToman);
        QCOMPARE(item.purchasable, purchasable);
        QCOMPARE(item.featured, featured);
        QCOMPARE(item.estimatedConversations, estimatedConversations);
    }
};

// No QApplication is built. These tests only parse and compare model data.
QTEST_APPLESS_MAIN(TestPlanItem)
#include "tst_plan_item.moc"
