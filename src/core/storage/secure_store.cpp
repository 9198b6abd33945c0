/*
 * Holds the process-wide store in a function-local static, built on first use as a keychain store
 * falling back to memory unless one was installed earlier.
 */
#include "core/storage/secure_store.h"

#include "core/storage/fallback_secure_store.h"
#include "core/storage/keychain_secure_store.h"
#include "core/storage/memory_secure_store.h"

namespace zelko {

namespace {

std::shared_ptr<SecureStore> &installed()
{
    static std::shared_ptr<SecureStore> store;
    return store;
}

} // namespace

std::shared_ptr<SecureStore> SecureStore::instance()
{
    std::shared_ptr<SecureStore> &store = installed();
    if (!store)
        store = std::make_shared<FallbackSecureStore>(
            std::make_shared<KeychainSecureStore>(), std::make_shared<MemorySecureStore>());
    return store;
}

void SecureStore::setInstance(std::shared_ptr<SecureStore> store)
{
    // Installing null makes the next instance() call build a fresh default.
    installed() = std::move(store);
}

} // namespace zelko
