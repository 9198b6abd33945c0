/*
 * Keeps each conversation's composer draft as an encoded string in a hash, read from a JSON file
 * on the first call that needs it and written back by a single-shot timer. Every public call
 * except flush runs _loadOnce first, so the file is read at most once per store, even from the
 * const draft(). Only calls that really change the hash reach _changed, which restarts the timer,
 * and _write then serializes the whole hash at once. flush and the destructor write at once when a
 * write is still pending.
 */
#include "providers/draft_store.h"

#include "core/json/json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace zelko {

namespace {

// Whitespace-only text with no attachments counts as empty, so a draft of "  \n" and no files
// removes the entry instead of being stored.
bool isEmptyDraft(const ParsedUserMessage &draft)
{
    return draft.text.trimmed().isEmpty() && draft.attachments.isEmpty();
}

} // namespace

QString DraftStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/drafts.json");
}

DraftStore::DraftStore(QString path, QObject *parent)
    : QObject(parent)
    , _path(std::move(path))
{
    _writeTimer.setSingleShot(true);
    _writeTimer.setInterval(writeDelayMs);
    connect(&_writeTimer, &QTimer::timeout, this, &DraftStore::_write);
}

DraftStore::~DraftStore()
{
    flush();
}

ParsedUserMessage DraftStore::draft(const QString &conversationKey) const
{
    _loadOnce();
    const auto found = _drafts.constFind(conversationKey);
    if (found == _drafts.cend())
        return {};
    // A missing key yields a default ParsedUserMessage; a stored one is decoded by the same parser
    // a sent prompt goes through.
    return UserMessageContent::parse(*found);
}

void DraftStore::setDraft(const QString &conversationKey, const ParsedUserMessage &draft)
{
    _loadOnce();
    if (isEmptyDraft(draft)) {
        remove(conversationKey);
        return;
    }
    QString stored = UserMessageContent::encode(draft.text, draft.attachments);
    QString &entry = _drafts[conversationKey];
    // operator[] has already made the entry if it was absent; an unchanged encoding returns here,
    // so repeating the same draft never reschedules a write.
    if (entry == stored)
        return;
    entry = std::move(stored);
    _changed();
}

void DraftStore::remove(const QString &conversationKey)
{
    _loadOnce();
    // QHash::remove returns how many entries went, so only a key that was present schedules a
    // write.
    if (_drafts.remove(conversationKey))
        _changed();
}

void DraftStore::clear()
{
    _loadOnce();
    if (_drafts.isEmpty())
        return;
    _drafts.clear();
    _changed();
}

void DraftStore::flush()
{
    if (_writeTimer.isActive()) {
        _writeTimer.stop();
        _write();
    }
}

void DraftStore::_loadOnce() const
{
    // The flag is set before the file is opened, so a missing or unreadable file is not tried
    // again; the store starts empty and the next write replaces that file.
    if (std::exchange(_loaded, true))
        return;
    QFile file(_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const Json root = parseJsonOrDiscarded(file.readAll());
    if (!root.is_object())
        return;
    for (auto it = root.begin(); it != root.end(); ++it) {
        // Entries whose value is not a string are skipped, as is a root that is not an object.
        if (it.value().is_string())
            _drafts.insert(toQString(it.key()), toQString(it.value().get<std::string>()));
    }
}

void DraftStore::_changed()
{
    // Starting an active timer restarts it, so a burst of changes gives one write writeDelayMs
    // (400 ms) after the last one.
    _writeTimer.start();
}

void DraftStore::_write()
{
    Json root = Json::object();
    for (auto it = _drafts.cbegin(); it != _drafts.cend(); ++it)
        root[toStd(it.key())] = toStd(it.value());
    // Written whole or not at all; a failure leaves the last good file, and the drafts in memory.
    QDir().mkpath(QFileInfo(_path).absolutePath());
    QSaveFile file(_path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // Only the owner may read or write the drafts file.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(toJsonBytes(root));
    file.commit();
}

} // namespace zelko
