/*
 * Checks FallbackSecureStore, which passes reads, writes and removals to a primary store and moves
 * to the fallback store once the primary reports it is unavailable. ScriptedSecureStore's Mode
 * scripts how each side answers, and its counters show which side was asked. After the move, the
 * primary is not asked again for the rest of the store's life. Any other failure of the primary
 * reaches the caller. The ZELKO_AWAIT macros finish each operation before the next step runs.
 */
#include "core/storage/fallback_secure_store.h"
#include "support/coro_test.h"
#include "support/scripted_secure_store.h"

#include <QTest>

#include <memory>

using zelko::FallbackSecureStore;
using zelko::SecureStoreError;
using zelko::testing::ScriptedSecureStore;
using Mode = zelko::testing::ScriptedSecureStore::Mode;

class TestFallbackSecureStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void usesThePrimaryWhileItWorks()
    {
        auto primary = std::make_shared<ScriptedSecureStore>();
        auto fallback = std::make_shared<ScriptedSecureStore>();
        FallbackSecureStore store(primary, fallback);
        ZELKO_AWAIT_VOID(store.write(QStringLiteral("k"), QStringLiteral("v")));
        ZELKO_AWAIT(value, store.read(QStringLiteral("k")));
        QCOMPARE(value, std::optional<QString>(QStringLiteral("v")));
        QCOMPARE(primary->stored(QStringLiteral("k")), std::optional<QString>(QStringLiteral("v")));
        // The fallback is not touched while the primary works.
        QCOMPARE(fallback->writes() + fallback->reads(), 0);
        QVERIFY(!store.usingFallback());
    }

    void missingSystemStoreMovesToMemoryForTheRun_data()
    {
        QTest::addColumn<QString>("firstOperation");
        QTest::newRow("noticed by a read") << "read";
        QTest::newRow("noticed by a write") << "write";
        QTest::newRow("noticed by a removal") << "remove";
    }

    void missingSystemStoreMovesToMemoryForTheRun()
    {
        QFETCH(QString, firstOperation);
        auto primary = std::make_shared<ScriptedSecureStore>();
        auto fallback = std::make_shared<ScriptedSecureStore>();
        // The mode is set before the first operation, so whichever operation runs first meets the
        // missing store.
        primary->setMode(Mode::unavailable);
        FallbackSecureStore store(primary, fallback);
        const QString key = QStringLiteral("k");
        if (firstOperation == QLatin1String("read")) {
            ZELKO_AWAIT(value, store.read(key));
            // A read that meets the missing primary gives no value rather than an error.
            QVERIFY(!value.has_value());
        } else if (firstOperation == QLatin1String("write")) {
            ZELKO_AWAIT_VOID(store.write(key, QStringLiteral("kept")));
            // The write that noticed the missing primary is not lost; it lands in the fallback.
            QCOMPARE(fallback->stored(key), std::optional<QString>(QStringLiteral("kept")));
        } else {
            ZELKO_AWAIT_VOID(store.remove(key));
        }
        QVERIFY(store.usingFallback());

        // From now on the primary is not asked again, even if it would answer.
        primary->setMode(Mode::normal);
        // The primary's counts are taken after the switch, so any later call to the primary would
        // raise the total.
        const int primaryOperations = primary->reads() + primary->writes() + primary->removes();
        ZELKO_AWAIT_VOID(store.write(key, QStringLiteral("later")));
        ZELKO_AWAIT(later, store.read(key));
        QCOMPARE(later, std::optional<QString>(QStringLiteral("later")));
        QCOMPARE(primary->reads() + primary->writes() + primary->removes(), primaryOperations);
        // The later write reached only the fallback.
        QVERIFY(!primary->stored(key));
    }

    void otherFailuresReachTheCaller()
    {
        auto primary = std::make_shared<ScriptedSecureStore>();
        auto fallback = std::make_shared<ScriptedSecureStore>();
        primary->setMode(Mode::fail);
        FallbackSecureStore store(primary, fallback);
        // A plain failure reaches the caller as SecureStoreError and does not trigger the switch.
        ZELKO_AWAIT_FAILURE(failure, SecureStoreError, store.read(QStringLiteral("k")));
        QVERIFY(!store.usingFallback());
        QCOMPARE(fallback->reads(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFallbackSecureStore)
#include "tst_fallback_secure_store.moc"
