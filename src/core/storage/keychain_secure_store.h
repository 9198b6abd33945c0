#pragma once

#include "core/storage/secure_store.h"

namespace zelko {

// The system credential store (Credential Manager, Keychain, Secret Service) under the service
// name "Zelko"; never a plain file.
//
// Throws SecureStoreUnavailable when the system has no usable store: it says it has none, or it
// fails before it has ever answered in this run (no secret service on the session bus, no session
// bus, a keyring that cannot be opened without a prompt). Once it has answered, a failure is
// SecureStoreError: the attempt failed, the store is still there.
class KeychainSecureStore : public SecureStore
{
public:
    static constexpr const char *serviceName = "Zelko";

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // Whether the store has answered in this run; shared with running jobs, which may outlive it.
    struct Health
    {
        bool answered = false;
    };

private:
    std::shared_ptr<Health> _health = std::make_shared<Health>();
};

} // namespace zelko
