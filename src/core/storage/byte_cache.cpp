/*
 * A least-recently-used cache: a list keeps entries in use order and a hash maps each key to its
 * list node, so lookup, promotion and eviction need no search, while `_totalBytes` holds the
 * summed weights.
 */
#include "core/storage/byte_cache.h"

namespace zelko {

ByteCache::ByteCache(qsizetype capacityBytes)
    : _capacityBytes(capacityBytes)
{ }

qsizetype ByteCache::weightOf(const QString &key, const QByteArray &bytes)
{
    // A key of 3 characters with 10 bytes weighs 3 * 2 + 10 = 16.
    return key.size() * qsizetype(sizeof(QChar)) + bytes.size();
}

std::optional<QByteArray> ByteCache::find(const QString &key)
{
    const auto found = _positions.constFind(key);
    if (found == _positions.constEnd())
        return std::nullopt;
    // Splicing moves the node to the front without invalidating the iterator kept in `_positions`.
    _order.splice(_order.begin(), _order, *found);
    return _order.front().bytes;
}

void ByteCache::insert(const QString &key, QByteArray bytes)
{
    // The old entry goes first, so an insert too heavy to keep still leaves the key absent.
    if (const auto found = _positions.constFind(key); found != _positions.constEnd())
        _remove(*found);
    const qsizetype weight = weightOf(key, bytes);
    if (weight > _capacityBytes)
        return;
    while (!_order.empty() && _totalBytes + weight > _capacityBytes)
        _remove(std::prev(_order.end()));
    _order.push_front({ key, std::move(bytes) });
    _positions.insert(key, _order.begin());
    _totalBytes += weight;
}

void ByteCache::_remove(Order::iterator position)
{
    _totalBytes -= weightOf(position->key, position->bytes);
    _positions.remove(position->key);
    _order.erase(position);
}

} // namespace zelko
