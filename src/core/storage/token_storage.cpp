#include "core/storage/token_storage.h"

#include "core/async/sleep_for.h"
#include "core/async/with_timeout.h"
#include "core/storage/secure_store.h"

#include <exception>
#include <memory>

namespace zelko {

namespace {

// One stored value and its in-memory copy.
struct CachedValue
{
    std::optional<QString> value;
    // Set once this run saved or cleared the value: the copy is then the truth, even when the
    // store write behind it failed or is still pending, so a cleared token cannot come back from
    // the store.
    bool settled = false;
    // Counts saves and clears, so a store read that was overtaken by one of them is not cached.
    quint64 generation = 0;

    void set(std::optional<QString> newValue)
    {
        value = std::move(newValue);
        settled = true;
        ++generation;
    }
};

struct CachedValues
{
    CachedValue token;
    CachedValue challenge;
    CachedValue mobile;
};

CachedValues &cachedValues()
{
    static CachedValues instance;
    return instance;
}

TokenStorage::Timing &timing()
{
    static TokenStorage::Timing value;
    return value;
}

bool hasText(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

// The store operations hold their store: one that runs past its time limit keeps it alive to the
// end even when the process-wide store has been replaced meanwhile.
QCoro::Task<std::optional<QString>> readFrom(std::shared_ptr<SecureStore> store, QString key)
{
    co_return co_await store->read(key);
}

QCoro::Task<void> writeTo(std::shared_ptr<SecureStore> store, QString key, QString value)
{
    co_await store->write(key, value);
}

QCoro::Task<void> writePairTo(
    std::shared_ptr<SecureStore> store, QString firstKey, QString firstValue, QString secondKey, QString secondValue)
{
    co_await store->write(firstKey, firstValue);
    co_await store->write(secondKey, secondValue);
}

QCoro::Task<void> removeFrom(std::shared_ptr<SecureStore> store, QString key)
{
    co_await store->remove(key);
}

QCoro::Task<void> removePairFrom(std::shared_ptr<SecureStore> store, QString firstKey, QString secondKey)
{
    co_await store->remove(firstKey);
    co_await store->remove(secondKey);
}

// At most two bounded attempts; absent when both fail or run out of time.
QCoro::Task<std::optional<QString>> guarded(QString key)
{
    const TokenStorage::Timing bounds = timing();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        if (attempt == 2)
            co_await sleepFor(bounds.retryPause);
        try {
            auto result = co_await withTimeout(readFrom(SecureStore::instance(), key), bounds.attemptLimit);
            if (result)
                co_return *result;
        } catch (const std::exception &) {
            // A failed attempt counts like one that ran out of time.
        }
    }
    co_return std::nullopt;
}

// One bounded attempt; a failure or time-out is dropped (the in-memory copy already holds the
// new value for the rest of the run).
QCoro::Task<void> guardedWrite(QCoro::Task<void> operation)
{
    try {
        co_await withTimeout(std::move(operation), timing().attemptLimit);
    } catch (const std::exception &) { }
}

QCoro::Task<std::optional<QString>> readCached(CachedValue *cached, QString key)
{
    // Hands out copies: the task moves from whatever co_return gives it, even a value it does not own.
    if (hasText(cached->value) || cached->settled)
        co_return std::optional<QString>(cached->value);
    const quint64 generation = cached->generation;
    std::optional<QString> stored = co_await guarded(key);
    if (cached->generation != generation)
        co_return std::optional<QString>(cached->value);
    if (hasText(stored))
        cached->value = stored;
    co_return stored;
}

QString keyText(const char *key)
{
    return QString::fromLatin1(key);
}

QCoro::Task<void> clearCachedToken()
{
    cachedValues().token.set(std::nullopt);
    return guardedWrite(removeFrom(SecureStore::instance(), keyText(TokenStorage::tokenKey)));
}

QCoro::Task<void> clearCachedChallenge()
{
    cachedValues().challenge.set(std::nullopt);
    cachedValues().mobile.set(std::nullopt);
    return guardedWrite(
        removePairFrom(SecureStore::instance(), keyText(TokenStorage::challengeKey), keyText(TokenStorage::mobileKey)));
}

QCoro::Task<void> clearAllCached()
{
    cachedValues().token.set(std::nullopt);
    cachedValues().challenge.set(std::nullopt);
    cachedValues().mobile.set(std::nullopt);
    co_await clearCachedToken();
    co_await clearCachedChallenge();
}

} // namespace

QCoro::Task<std::optional<QString>> TokenStorage::readToken()
{
    return readCached(&cachedValues().token, keyText(tokenKey));
}

QCoro::Task<std::optional<QString>> TokenStorage::readChallengeId()
{
    return readCached(&cachedValues().challenge, keyText(challengeKey));
}

QCoro::Task<std::optional<QString>> TokenStorage::readPendingMobile()
{
    return readCached(&cachedValues().mobile, keyText(mobileKey));
}

QCoro::Task<void> TokenStorage::saveToken(QString token)
{
    cachedValues().token.set(token);
    return guardedWrite(writeTo(SecureStore::instance(), keyText(tokenKey), token));
}

QCoro::Task<void> TokenStorage::saveChallenge(QString challengeId, QString mobile)
{
    cachedValues().challenge.set(challengeId);
    cachedValues().mobile.set(mobile);
    return guardedWrite(
        writePairTo(SecureStore::instance(), keyText(challengeKey), challengeId, keyText(mobileKey), mobile));
}

QCoro::Task<void> TokenStorage::clearToken()
{
    return clearCachedToken();
}

QCoro::Task<void> TokenStorage::clearChallenge()
{
    return clearCachedChallenge();
}

QCoro::Task<void> TokenStorage::clearAll()
{
    return clearAllCached();
}

void TokenStorage::resetCachesForTesting()
{
    CachedValues &all = cachedValues();
    for (CachedValue *cached : { &all.token, &all.challenge, &all.mobile }) {
        cached->value.reset();
        cached->settled = false;
        ++cached->generation;
    }
}

void TokenStorage::setTimingForTesting(Timing timing)
{
    zelko::timing() = timing;
}

} // namespace zelko
