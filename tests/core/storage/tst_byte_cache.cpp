#include "core/storage/byte_cache.h"

#include <QTest>

using zelko::ByteCache;

namespace {

// Keys of one character weigh two bytes; with these values every entry weighs ten.
QByteArray value(char fill)
{
    return QByteArray(8, fill);
}

} // namespace

class TestByteCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each step is "+k" (insert k) or "?k" (look k up); `kept` is what remains, most recent first.
    void keepsTheMostRecentlyUsedWithinTheBound_data()
    {
        QTest::addColumn<qsizetype>("capacity");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("kept");

        QTest::newRow("all fit") << qsizetype(30) << QStringList { "+a", "+b", "+c" } << "cba";
        QTest::newRow("oldest goes") << qsizetype(30) << QStringList { "+a", "+b", "+c", "+d" } << "dcb";
        QTest::newRow("a look-up keeps it") << qsizetype(30) << QStringList { "+a", "+b", "+c", "?a", "+d" } << "dac";
        QTest::newRow("a missing key changes nothing")
            << qsizetype(30) << QStringList { "+a", "+b", "?z", "+c", "+d" } << "dcb";
        QTest::newRow("insert again refreshes")
            << qsizetype(30) << QStringList { "+a", "+b", "+c", "+a", "+d" } << "dac";
        QTest::newRow("bound between sizes") << qsizetype(25) << QStringList { "+a", "+b", "+c" } << "cb";
        QTest::newRow("nothing fits") << qsizetype(9) << QStringList { "+a", "+b" } << "";
    }

    void keepsTheMostRecentlyUsedWithinTheBound()
    {
        QFETCH(qsizetype, capacity);
        QFETCH(QStringList, steps);
        QFETCH(QString, kept);
        ByteCache cache(capacity);
        for (const QString &step : steps) {
            const QString key = step.mid(1);
            if (step.startsWith(u'+'))
                cache.insert(key, value(key.at(0).toLatin1()));
            else
                cache.find(key);
            QVERIFY(cache.totalBytes() <= capacity);
        }
        QCOMPARE(cache.size(), kept.size());
        QCOMPARE(cache.totalBytes(), kept.size() * 10);
        for (const QChar key : kept)
            QCOMPARE(cache.find(key), std::optional<QByteArray>(value(key.toLatin1())));
    }

    // A new value under a known key replaces the old one and its weight.
    void replacingAValueReweighsIt()
    {
        ByteCache cache(100);
        cache.insert(QStringLiteral("k"), QByteArray(40, 'x'));
        cache.insert(QStringLiteral("k"), QByteArray(10, 'y'));
        QCOMPARE(cache.size(), 1);
        QCOMPARE(cache.totalBytes(), ByteCache::weightOf(QStringLiteral("k"), QByteArray(10, 'y')));
        QCOMPARE(cache.find(QStringLiteral("k")), std::optional<QByteArray>(QByteArray(10, 'y')));

        // Too heavy to keep at all: the old value goes too, nothing stale stays.
        cache.insert(QStringLiteral("k"), QByteArray(200, 'z'));
        QVERIFY(!cache.contains(QStringLiteral("k")));
        QCOMPARE(cache.totalBytes(), 0);
    }

    // Long keys (an inline image's own text) count against the bound as much as the bytes.
    void keysWeighToo()
    {
        const QString longKey(50, u'k');
        QCOMPARE(ByteCache::weightOf(longKey, QByteArray(10, 'x')), 110);
        ByteCache cache(100);
        cache.insert(longKey, QByteArray(10, 'x'));
        QVERIFY(!cache.contains(longKey));
    }
};

QTEST_APPLESS_MAIN(TestByteCache)
#include "tst_byte_cache.moc"
