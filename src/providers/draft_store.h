#pragma once

#include "core/text/user_message_content.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

namespace zelko {

// The composer's drafts: what was typed and the files already uploaded, one per conversation (the
// empty key for a chat not started yet). They stay on this computer only, in a file of the
// application's data folder that only its owner may read, in the form a sent prompt is stored in.
// Changes are kept in memory at once and written a moment later, so typing does not write on every
// key; whatever is pending is written when the store goes. A file that cannot be read counts as none.
class DraftStore : public QObject
{
    Q_OBJECT

public:
    static constexpr int writeDelayMs = 400;

    // drafts.json in the application's data folder.
    static QString defaultPath();

    explicit DraftStore(QString path = defaultPath(), QObject *parent = nullptr);
    ~DraftStore() override;

    ParsedUserMessage draft(const QString &conversationKey) const;
    // A draft with no text and no file removes the conversation's entry.
    void setDraft(const QString &conversationKey, const ParsedUserMessage &draft);
    void remove(const QString &conversationKey);
    // Every draft goes: the session that typed them has ended.
    void clear();
    // Writes what is pending now.
    void flush();

private:
    void _loadOnce() const;
    void _changed();
    void _write();

    QString _path;
    mutable bool _loaded = false;
    // The stored form of each draft, as UserMessageContent encodes a prompt.
    mutable QHash<QString, QString> _drafts;
    QTimer _writeTimer;
};

} // namespace zelko
