#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zelko {

// The platform's credential store. Operations may fail (throw) or hang; callers bound them.
class SecureStore
{
public:
    virtual ~SecureStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;

    // The store every TokenStorage uses. Defaults to the system keychain; tests install their own.
    static std::shared_ptr<SecureStore> instance();
    static void setInstance(std::shared_ptr<SecureStore> store);
};

} // namespace zelko
