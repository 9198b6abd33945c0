#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace zelko {

// A store operation that failed.
class SecureStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The platform offers no credential store at all (no keychain service is running).
class SecureStoreUnavailable : public SecureStoreError
{
public:
    using SecureStoreError::SecureStoreError;
};

// The platform's credential store. Operations may fail (throw SecureStoreError) or hang; callers
// bound them.
class SecureStore
{
public:
    virtual ~SecureStore() = default;
    // Absent when nothing is stored under `key`.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Removing a key that holds nothing succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;

    // The store every TokenStorage uses: the system keychain, which falls back to memory for the
    // rest of the run when the system has none. Tests install their own.
    static std::shared_ptr<SecureStore> instance();
    static void setInstance(std::shared_ptr<SecureStore> store);
};

} // namespace zelko
