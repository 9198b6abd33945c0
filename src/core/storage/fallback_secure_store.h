#pragma once

#include "core/storage/secure_store.h"

#include <memory>

namespace zelko {

// Uses `primary` until it reports that the system has no credential store at all
// (SecureStoreUnavailable); from then on, for the rest of the run, every operation goes to
// `fallback`, the failed one included. Any other failure of `primary` reaches the caller.
class FallbackSecureStore : public SecureStore
{
public:
    FallbackSecureStore(std::shared_ptr<SecureStore> primary, std::shared_ptr<SecureStore> fallback);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    bool usingFallback() const { return _usingFallback; }

private:
    std::shared_ptr<SecureStore> _primary;
    std::shared_ptr<SecureStore> _fallback;
    bool _usingFallback = false;
};

} // namespace zelko
