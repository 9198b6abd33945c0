#pragma once

#include "core/storage/secure_store.h"

#include <QHash>

namespace zelko {

// Secrets held in memory for the run only: the store of the unit tests, and where secrets live
// when the system has no credential store (they are never written to a plain file).
class MemorySecureStore : public SecureStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QHash<QString, QString> _values;
};

} // namespace zelko
