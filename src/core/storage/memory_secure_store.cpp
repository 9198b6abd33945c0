/*
 * Backs each operation with a QHash and finishes without awaiting anything; a write replaces any
 * earlier value, and removing an absent key does nothing.
 */
#include "core/storage/memory_secure_store.h"

namespace zelko {

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key)
{
    const auto it = _values.constFind(key);
    co_return it == _values.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<void> MemorySecureStore::write(QString key, QString value)
{
    _values.insert(key, value);
    co_return;
}

QCoro::Task<void> MemorySecureStore::remove(QString key)
{
    _values.remove(key);
    co_return;
}

} // namespace zelko
