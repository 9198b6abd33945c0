/*
 * Each operation tries the primary store until a SecureStoreUnavailable has been seen; that
 * exception sets `_usingFallback`, and the same call then continues on the fallback, so the caller
 * never sees it. The flag is never cleared, and other exceptions pass through uncaught.
 */
#include "core/storage/fallback_secure_store.h"

namespace zelko {

FallbackSecureStore::FallbackSecureStore(std::shared_ptr<SecureStore> primary, std::shared_ptr<SecureStore> fallback)
    : _primary(std::move(primary))
    , _fallback(std::move(fallback))
{ }

QCoro::Task<std::optional<QString>> FallbackSecureStore::read(QString key)
{
    if (!_usingFallback) {
        try {
            co_return co_await _primary->read(key);
        } catch (const SecureStoreUnavailable &) {
            // No rethrow: control falls through to the fallback call below.
            _usingFallback = true;
        }
    }
    co_return co_await _fallback->read(key);
}

QCoro::Task<void> FallbackSecureStore::write(QString key, QString value)
{
    if (!_usingFallback) {
        try {
            co_await _primary->write(key, value);
            co_return;
        } catch (const SecureStoreUnavailable &) {
            _usingFallback = true;
        }
    }
    co_await _fallback->write(key, value);
}

QCoro::Task<void> FallbackSecureStore::remove(QString key)
{
    if (!_usingFallback) {
        try {
            co_await _primary->remove(key);
            co_return;
        } catch (const SecureStoreUnavailable &) {
            _usingFallback = true;
        }
    }
    co_await _fallback->remove(key);
}

} // namespace zelko
