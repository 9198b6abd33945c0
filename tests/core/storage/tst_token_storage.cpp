/*
 * Tests TokenStorage against a ScriptedSecureStore, which can be told to fail or hang and counts
 * its reads, writes and removes. TokenStorage keeps the auth token, the challenge id and the
 * pending mobile in in-memory copies that every instance shares, in front of the SecureStore. init
 * resets those copies, shortens the timing, and installs a fresh scripted store as the SecureStore
 * instance. cleanup releases hung calls and waits, so nothing from one case reaches the next. Two
 * cases also drive ApiClient against a ScriptedHttpServer to see which Authorization header it
 * sends.
 */
#include "config/api_config.h"
#include "core/api/api_client.h"
#include "core/storage/token_storage.h"
#include "support/coro_test.h"
#include "support/scripted_http_server.h"
#include "support/scripted_secure_store.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using zelko::TokenStorage;
using zelko::testing::ScriptedSecureStore;
using Mode = zelko::testing::ScriptedSecureStore::Mode;

namespace {

// The keys are held as QString so they can be looked up in what the scripted store holds.
const QString tokenKey = QString::fromLatin1(TokenStorage::tokenKey);
const QString challengeKey = QString::fromLatin1(TokenStorage::challengeKey);
const QString mobileKey = QString::fromLatin1(TokenStorage::mobileKey);

// Wraps a literal in an engaged optional, so QCOMPARE can match it against the optional results of
// the reads.
std::optional<QString> text(const char *value)
{
    return QString::fromUtf8(value);
}

} // namespace

class TestTokenStorage : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<ScriptedSecureStore> _store;

private Q_SLOTS:
    void init()
    {
        TokenStorage::resetCachesForTesting();
        // The elapsed bounds further down fit a 100 ms limit per attempt and a 50 ms pause between
        // attempts. A hanging store then takes 100 + 50 + 100 = 250 ms, checked as at least 240. A
        // failing store only waits out the 50 ms pause, checked as at least 45.
        TokenStorage::setTimingForTesting({ 100ms, 50ms });
        _store = std::make_shared<ScriptedSecureStore>();
        zelko::SecureStore::setInstance(_store);
    }

    void cleanup()
    {
        // Let whatever still hangs run to its end before the next case.
        _store->releaseHung();
        // 150 ms covers one time limit plus one pause, so calls that were released or that timed
        // out can finish.
        QTest::qWait(150);
    }

    void copiesAreProcessWide()
    {
        TokenStorage writer;
        ZELKO_AWAIT_VOID(writer.saveToken(QStringLiteral("t1")));
        ZELKO_AWAIT_VOID(writer.saveChallenge(QStringLiteral("c1"), QStringLiteral("0912")));
        // Another instance sees the same values without asking the store.
        _store->setMode(Mode::fail);
        TokenStorage reader;
        // Every read hands out a copy and leaves the value in place for the next one.
        for (int round = 0; round < 3; ++round) {
            ZELKO_AWAIT(token, reader.readToken());
            ZELKO_AWAIT(challenge, reader.readChallengeId());
            ZELKO_AWAIT(mobile, reader.readPendingMobile());
            QCOMPARE(token, text("t1"));
            QCOMPARE(challenge, text("c1"));
            QCOMPARE(mobile, text("0912"));
        }
        QCOMPARE(_store->reads(), 0);
    }

    void storedValueIsReadOnceThenKept()
    {
        _store->put(tokenKey, QStringLiteral("from-store"));
        TokenStorage storage;
        ZELKO_AWAIT(first, storage.readToken());
        ZELKO_AWAIT(second, TokenStorage().readToken());
        QCOMPARE(first, text("from-store"));
        QCOMPARE(second, text("from-store"));
        // Only one store read happens across two instances, because the value found is kept for
        // both.
        QCOMPARE(_store->reads(), 1);
    }

    void absentOrEmptyIsAskedAgain_data()
    {
        QTest::addColumn<bool>("storedEmpty");
        QTest::newRow("nothing stored") << false;
        QTest::newRow("empty text stored") << true;
    }

    void absentOrEmptyIsAskedAgain()
    {
        QFETCH(bool, storedEmpty);
        if (storedEmpty)
            _store->put(tokenKey, QString());
        TokenStorage storage;
        ZELKO_AWAIT(first, storage.readToken());
        // A stored empty text comes back as an engaged empty optional, yet it is not kept, just as
        // when nothing is stored. So the second read asks the store again, and reads() reaches 2.
        QCOMPARE(first, storedEmpty ? std::optional<QString>(QString()) : std::nullopt);
        _store->put(tokenKey, QStringLiteral("later"));
        ZELKO_AWAIT(second, storage.readToken());
        QCOMPARE(second, text("later"));
        QCOMPARE(_store->reads(), 2);
    }

    void failingOrHangingStoreGivesAbsentAfterTwoAttempts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("store fails") << int(Mode::fail);
        QTest::newRow("store hangs") << int(Mode::hang);
    }

    void failingOrHangingStoreGivesAbsentAfterTwoAttempts()
    {
        QFETCH(int, mode);
        _store->put(tokenKey, QStringLiteral("unreachable"));
        _store->setMode(Mode(mode));
        QElapsedTimer clock;
        clock.start();
        ZELKO_AWAIT(token, TokenStorage().readToken());
        QVERIFY(!token.has_value());
        // The store is asked twice, then the read gives up with an absent value instead of
        // failing.
        QCOMPARE(_store->reads(), 2);
        // The pause between the attempts, and for a hanging store both time limits, have passed.
        QVERIFY(clock.elapsed() >= (Mode(mode) == Mode::hang ? 240 : 45));
    }

    void hangingStoreSendsTheCallWithoutToken()
    {
        zelko::testing::ScriptedHttpServer server;
        server.route("GET", "/api/s.php", zelko::testing::ScriptedReply::json(200, "{}"));
        QVERIFY(!zelko::ApiConfig::overrideServiceOrigin(server.origin()));
        _store->put(tokenKey, QStringLiteral("unreachable"));
        _store->setMode(Mode::hang);
        zelko::ApiClient client;
        // The token read hangs, yet the authenticated call still goes out once that read gives up,
        // only without Authorization.
        ZELKO_AWAIT_VOID(client.getJson(QStringLiteral("s.php"), { .auth = true }));
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(!server.requests().first().hasHeader("Authorization"));
    }

    void failedWritesAreDroppedAndTheCopyHolds_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("store fails") << int(Mode::fail);
        QTest::newRow("store hangs") << int(Mode::hang);
    }

    void failedWritesAreDroppedAndTheCopyHolds()
    {
        QFETCH(int, mode);
        _store->put(tokenKey, QStringLiteral("old"));
        _store->setMode(Mode(mode));
        TokenStorage storage;
        // The save and the clear both return even though the store fails or hangs. The shared copy
        // takes "new" and then the clear, while the store still holds "old".
        ZELKO_AWAIT_VOID(storage.saveToken(QStringLiteral("new")));
        ZELKO_AWAIT(afterSave, storage.readToken());
        QCOMPARE(afterSave, text("new"));
        ZELKO_AWAIT_VOID(storage.clearToken());
        ZELKO_AWAIT(afterClear, storage.readToken());
        QVERIFY(!afterClear.has_value());
        QCOMPARE(_store->stored(tokenKey), text("old"));
    }

    void readWhileAWriteIsPendingSeesTheNewValue()
    {
        _store->setMode(Mode::hang);
        TokenStorage storage;
        // The save is started but not awaited, so its store write is still hanging when the read
        // runs. The read answers from the copy the save already set.
        auto save = storage.saveToken(QStringLiteral("pending"));
        ZELKO_AWAIT(token, storage.readToken());
        QCOMPARE(token, text("pending"));
        // Awaiting the save lets it end within the case.
        ZELKO_AWAIT_VOID(std::move(save));
    }

    void clearOvertakingAStoreReadWins()
    {
        _store->put(tokenKey, QStringLiteral("old"));
        _store->setMode(Mode::hang);
        TokenStorage storage;
        // Both calls are started. The read is parked in the hanging store while the clear begins.
        auto read = storage.readToken();
        auto clear = storage.clearToken();
        _store->releaseHung(); // the read answers "old" only after the clear began
        ZELKO_AWAIT(token, std::move(read));
        // The clear began after the read, so the read's late "old" answer is discarded and nothing
        // comes back.
        QVERIFY(!token.has_value());
        ZELKO_AWAIT_VOID(std::move(clear));
        ZELKO_AWAIT(later, storage.readToken());
        QVERIFY(!later.has_value());
        QVERIFY(!_store->stored(tokenKey));
    }

    void challengeIsWrittenAndRemovedAsAPair()
    {
        TokenStorage storage;
        ZELKO_AWAIT_VOID(storage.saveChallenge(QStringLiteral("ch-9"), QStringLiteral("09120000000")));
        QCOMPARE(_store->stored(challengeKey), text("ch-9"));
        QCOMPARE(_store->stored(mobileKey), text("09120000000"));
        // Each key gets one write, and clearChallenge below does one remove per key.
        QCOMPARE(_store->writes(), 2);
        ZELKO_AWAIT_VOID(storage.clearChallenge());
        QVERIFY(!_store->stored(challengeKey));
        QVERIFY(!_store->stored(mobileKey));
        QCOMPARE(_store->removes(), 2);
    }

    void clearAllForgetsEverything()
    {
        TokenStorage storage;
        ZELKO_AWAIT_VOID(storage.saveToken(QStringLiteral("t")));
        ZELKO_AWAIT_VOID(storage.saveChallenge(QStringLiteral("c"), QStringLiteral("m")));
        // clearAll on a separate instance empties the copies the first instance reads, and the
        // store as well.
        ZELKO_AWAIT_VOID(TokenStorage().clearAll());
        ZELKO_AWAIT(token, storage.readToken());
        ZELKO_AWAIT(challenge, storage.readChallengeId());
        ZELKO_AWAIT(mobile, storage.readPendingMobile());
        QVERIFY(!token && !challenge && !mobile);
        QVERIFY(!_store->stored(tokenKey) && !_store->stored(challengeKey) && !_store->stored(mobileKey));
    }

    void clearAllThroughOneInstanceClearsWhatEveryClientSends()
    {
        zelko::testing::ScriptedHttpServer server;
        server.route("GET", "/api/me.php", zelko::testing::ScriptedReply::json(200, "{}"));
        QVERIFY(!zelko::ApiConfig::overrideServiceOrigin(server.origin()));
        zelko::ApiClient first;
        zelko::ApiClient second;
        // The token is saved through the first client's storage and then sent by the second
        // client, since the copy is shared.
        ZELKO_AWAIT_VOID(first.tokenStorage().saveToken(QStringLiteral("shared")));
        ZELKO_AWAIT_VOID(second.getJson(QStringLiteral("me.php"), { .auth = true }));
        QCOMPARE(server.requests().last().header("Authorization"), QByteArray("Bearer shared"));

        // Clearing through an unrelated TokenStorage is enough to make requests 1 and 2 go out
        // without the header.
        ZELKO_AWAIT_VOID(TokenStorage().clearAll());
        ZELKO_AWAIT_VOID(first.getJson(QStringLiteral("me.php"), { .auth = true }));
        ZELKO_AWAIT_VOID(second.getJson(QStringLiteral("me.php"), { .auth = true }));
        QCOMPARE(server.requests().size(), 3);
        QVERIFY(!server.requests().at(1).hasHeader("Authorization"));
        QVERIFY(!server.requests().at(2).hasHeader("Authorization"));
    }
};

QTEST_GUILESS_MAIN(TestTokenStorage)
#include "tst_token_storage.moc"
