#include "core/text/shared_prefix.h"

#include <QString>
#include <QTest>

using namespace zelko;

class TestSharedPrefix : public QObject
{
    Q_OBJECT

private slots:
    // Texts are compared in stretches: a difference at each place around a stretch's edges, and
    // texts that end there.
    void findsTheFirstDifference_data()
    {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<qsizetype>("differsAt");
        for (const qsizetype length : { 0, 1, 255, 256, 257, 600, 70000 }) {
            for (const qsizetype at : { 0, 1, 255, 256, 257, 511, 512, 599, 69999 }) {
                if (at < length)
                    QTest::addRow("%lld units, differing at %lld", qlonglong(length), qlonglong(at)) << length << at;
            }
            QTest::addRow("%lld units, the same", qlonglong(length)) << length << length;
        }
    }

    void findsTheFirstDifference()
    {
        QFETCH(qsizetype, length);
        QFETCH(qsizetype, differsAt);
        QString a;
        for (qsizetype i = 0; i < length; ++i)
            a.append(QChar(u'\u0600' + char16_t(i % 200)));
        QString b = a;
        if (differsAt < length)
            b[differsAt] = u'x';
        QCOMPARE(sharedPrefixLength(a, b), differsAt);
        QCOMPARE(sharedPrefixLength(b, a), differsAt);
        // A longer text that goes on from the other shares all of the shorter one.
        QCOMPARE(sharedPrefixLength(a, a + QStringLiteral("more")), length);
        QCOMPARE(sharedPrefixLength(QStringView(b).first(differsAt), a), differsAt);
    }

    void sameTextSharesItAll()
    {
        const QString text(1000, u'a');
        QCOMPARE(sharedPrefixLength(text, text), 1000);
        QCOMPARE(sharedPrefixLength(text, QStringView(text).first(10)), 10);
        QCOMPARE(sharedPrefixLength(QString(), text), 0);
    }
};

QTEST_GUILESS_MAIN(TestSharedPrefix)
#include "tst_shared_prefix.moc"
