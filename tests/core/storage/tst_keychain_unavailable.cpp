#include "core/storage/fallback_secure_store.h"
#include "core/storage/keychain_secure_store.h"
#include "core/storage/token_storage.h"
#include "support/coro_test.h"

#include <QTest>

// Runs with no reachable session bus, as on a machine without a secret service.
class TestKeychainUnavailable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void systemStoreReportsItselfUnavailable()
    {
        zelko::KeychainSecureStore store;
        ZELKO_AWAIT_FAILURE(failure, zelko::SecureStoreUnavailable, store.read(QStringLiteral("zelko_probe")));
        QVERIFY(failure.what()[0] != '\0');
    }

    void secretsLiveInMemoryForTheRun()
    {
        zelko::TokenStorage storage;
        ZELKO_AWAIT_VOID(storage.saveToken(QStringLiteral("run-only")));
        auto *store = dynamic_cast<zelko::FallbackSecureStore *>(zelko::SecureStore::instance().get());
        QVERIFY(store);
        QVERIFY(store->usingFallback());

        // Read back through the store itself, not the in-memory copy of TokenStorage.
        zelko::TokenStorage::resetCachesForTesting();
        ZELKO_AWAIT(token, storage.readToken());
        QCOMPARE(token, std::optional<QString>(QStringLiteral("run-only")));
    }
};

QTEST_GUILESS_MAIN(TestKeychainUnavailable)
#include "tst_keychain_unavailable.moc"
