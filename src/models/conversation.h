#pragma once

#include "core/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace zelko {

// A chat stored by the service. An absent folder id and an empty one both mean "in no folder".
struct Conversation
{
    QString id;
    QString title;
    std::optional<QString> folderId;
    // Carried as received; nothing orders or compares by it.
    QString updatedAt;

    static Conversation fromJson(const Json &json);
};

struct ConversationFolder
{
    QString id;
    QString name;
    // Short key naming the folder's symbol; unknown keys show the plain folder symbol.
    QString icon;

    static ConversationFolder fromJson(const Json &json);
};

// The list reply, in the order the service sent it.
struct ConversationsData
{
    QList<Conversation> conversations;
    QList<ConversationFolder> folders;

    // Entries that are not objects are skipped; a missing or mistyped list reads as empty.
    static ConversationsData fromJson(const Json &json);
};

} // namespace zelko
