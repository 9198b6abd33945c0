/*
 * Runs KeychainSecureStore and TokenStorage against the system credential store, so the values
 * written here persist outside the process. Each run uses keys under a random prefix and removes
 * what it writes. The last test goes through the process-wide SecureStore::instance, which must be
 * a FallbackSecureStore still using its primary. It empties TokenStorage's in-memory copies so
 * that each read goes back to the store.
 */
#include "core/storage/fallback_secure_store.h"
#include "core/storage/keychain_secure_store.h"
#include "core/storage/token_storage.h"
#include "support/coro_test.h"

#include <QTest>
#include <QUuid>

using zelko::KeychainSecureStore;

// Runs against the system's real credential store (a headless keyring under scripts/with-keyring).
class TestKeychainStore : public QObject
{
    Q_OBJECT

private:
    // Keys of this run only, so a run never meets what another left behind.
    QString _prefix = QStringLiteral("zelko_test_%1_").arg(QUuid::createUuid().toString(QUuid::Id128));

    // Prefixes a name with this run's random prefix.
    QString key(const char *name) const { return _prefix + QLatin1String(name); }

private Q_SLOTS:
    void storesReadsAndRemoves()
    {
        KeychainSecureStore store;
        const QString token = key("token");
        // The value mixes accented Latin, Persian and an emoji with a fresh UUID, so non-ASCII
        // text must come back exactly.
        const QString value = QStringLiteral("tök-ن-👋-%1").arg(QUuid::createUuid().toString());

        ZELKO_AWAIT(missing, store.read(token));
        QVERIFY(!missing.has_value());
        ZELKO_AWAIT_VOID(store.write(token, value));
        ZELKO_AWAIT(stored, store.read(token));
        QCOMPARE(stored, std::optional<QString>(value));

        // Writing to an existing key replaces its value.
        ZELKO_AWAIT_VOID(store.write(token, QStringLiteral("second")));
        ZELKO_AWAIT(replaced, store.read(token));
        QCOMPARE(replaced, std::optional<QString>(QStringLiteral("second")));

        ZELKO_AWAIT_VOID(store.remove(token));
        ZELKO_AWAIT(removed, store.read(token));
        QVERIFY(!removed.has_value());
        // Removing a key that is already gone must also succeed.
        ZELKO_AWAIT_VOID(store.remove(token));
    }

    void keysAreKeptApart()
    {
        KeychainSecureStore store;
        ZELKO_AWAIT_VOID(store.write(key("a"), QStringLiteral("1")));
        ZELKO_AWAIT_VOID(store.write(key("b"), QStringLiteral("2")));
        ZELKO_AWAIT(a, store.read(key("a")));
        ZELKO_AWAIT(b, store.read(key("b")));
        QCOMPARE(a, std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(b, std::optional<QString>(QStringLiteral("2")));
        ZELKO_AWAIT_VOID(store.remove(key("a")));
        ZELKO_AWAIT_VOID(store.remove(key("b")));
    }

    void tokenSurvivesInTheSystemStore()
    {
        // The default store of the client is the system keychain; a saved token is found again by
        // a process that starts with empty in-memory copies.
        zelko::TokenStorage storage;
        const QString token = QStringLiteral("tok-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
        ZELKO_AWAIT_VOID(storage.saveToken(token));
        // dynamic_cast gives null unless the shared instance is a FallbackSecureStore.
        auto *store = dynamic_cast<zelko::FallbackSecureStore *>(zelko::SecureStore::instance().get());
        QVERIFY(store);
        // If the keychain was missing, the token went to the fallback, and the rest of the test
        // would not exercise the system store.
        QVERIFY2(!store->usingFallback(), "the system keychain is not available");

        // Dropping the cached copies makes readToken go to the store, as it would in a process
        // that has just started.
        zelko::TokenStorage::resetCachesForTesting();
        ZELKO_AWAIT(read, storage.readToken());
        QCOMPARE(read, std::optional<QString>(token));

        // clearAll removes the saved token from the store as well, so the read after the next
        // reset finds nothing.
        ZELKO_AWAIT_VOID(storage.clearAll());
        zelko::TokenStorage::resetCachesForTesting();
        ZELKO_AWAIT(cleared, storage.readToken());
        QVERIFY(!cleared.has_value());
    }
};

QTEST_GUILESS_MAIN(TestKeychainStore)
#include "tst_keychain_store.moc"
