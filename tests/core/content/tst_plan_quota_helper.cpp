/*
 * Checks the fixed quota text and the choice resolveLimitMessage makes between a service message
 * and that text. The rows show the rule: a message is kept after trimming, but a message that is
 * blank by Unicode whitespace, or reads as the generic connection complaint, gives the quota text
 * instead.
 */
#include "core/content/plan_quota_helper.h"

#include <QTest>

using zelko::PlanQuotaHelper;

class TestPlanQuotaHelper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The compound words of the quota text are joined with zero-width non-joiners, which are easy
    // to lose when the text is edited.
    void quotaTextKeepsItsNonJoiners()
    {
        const QString text = PlanQuotaHelper::quotaText();
        // There are four non-joiners, one for each compound word checked below, so an extra or
        // lost one fails the count.
        QCOMPARE(text.count(QChar(0x200C)), 4);
        for (const QString &word : { QStringLiteral("رسیده\u200Cاید"), QStringLiteral("می\u200Cتوانید"),
                 QStringLiteral("پلن\u200Cها"), QStringLiteral("قیمت\u200Cها") })
            QVERIFY2(text.contains(word), qPrintable(word));
        // Three blank-line breaks keep the text in four paragraphs.
        QCOMPARE(text.count(QStringLiteral("\n\n")), 3);
    }

    void resolveLimitMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        const QString quota = PlanQuotaHelper::quotaText();
        QTest::newRow("service text, trimmed")
            << QStringLiteral("  limit reached\n") << QStringLiteral("limit reached");
        QTest::newRow("empty") << QString() << quota;
        QTest::newRow("Unicode blanks only") << QStringLiteral("\u00A0\u3000\uFEFF") << quota;
        QTest::newRow("generic connection complaint")
            << QStringLiteral("خطا: مشکلی در ارتباط با سرور پیش آمد") << quota;
        // The complaint is matched with a plain space between its words, so the same words joined
        // by a non-joiner pass through unchanged.
        QTest::newRow("complaint with a non-joiner is no complaint")
            << QStringLiteral("مشکلی\u200Cدر ارتباط") << QStringLiteral("مشکلی\u200Cدر ارتباط");
    }

    void resolveLimitMessage()
    {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(PlanQuotaHelper::resolveLimitMessage(message), expected);
    }
};

QTEST_APPLESS_MAIN(TestPlanQuotaHelper)
#include "tst_plan_quota_helper.moc"
