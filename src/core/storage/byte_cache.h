#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <list>
#include <optional>

namespace zelko {

// Bytes by key, bounded by what they weigh: the bytes and the key's characters together. When an
// insertion passes the bound, the entries used longest ago go first; an entry that alone weighs
// more than the bound is not kept. Looking an entry up counts as a use.
class ByteCache
{
public:
    explicit ByteCache(qsizetype capacityBytes);

    std::optional<QByteArray> find(const QString &key);
    void insert(const QString &key, QByteArray bytes);

    bool contains(const QString &key) const { return _positions.contains(key); }
    qsizetype capacityBytes() const { return _capacityBytes; }
    qsizetype totalBytes() const { return _totalBytes; }
    qsizetype size() const { return _positions.size(); }

    // What an entry weighs against the bound.
    static qsizetype weightOf(const QString &key, const QByteArray &bytes);

private:
    struct Entry
    {
        QString key;
        QByteArray bytes;
    };
    using Order = std::list<Entry>;

    void _remove(Order::iterator position);

    qsizetype _capacityBytes;
    qsizetype _totalBytes = 0;
    // Most recently used first.
    Order _order;
    QHash<QString, Order::iterator> _positions;
};

} // namespace zelko
