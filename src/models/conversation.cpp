/*
 * Reads the conversation-list reply. readObjects turns each object element of a named array into a
 * record through that record's own fromJson, and the record readers give the title, folder name
 * and icon a fallback text of their own.
 */
#include "models/conversation.h"

namespace zelko {

namespace {

// Record must provide a static fromJson taking a Json; elements that are not objects are dropped,
// and the rest keep their order.
template <typename Record> QList<Record> readObjects(const Json &json, std::string_view key)
{
    QList<Record> records;
    if (const Json *list = jsonArray(json, key)) {
        for (const Json &element : *list) {
            if (element.is_object())
                records.append(Record::fromJson(element));
        }
    }
    return records;
}

} // namespace

Conversation Conversation::fromJson(const Json &json)
{
    return {
        .id = jsonTextOr(json, "id"),
        .title = jsonTextOr(json, "title", QStringLiteral("گفتگوی جدید")),
        .folderId = jsonText(json, "folder_id"),
        .updatedAt = jsonTextOr(json, "updated_at"),
    };
}

ConversationFolder ConversationFolder::fromJson(const Json &json)
{
    return {
        .id = jsonTextOr(json, "id"),
        .name = jsonTextOr(json, "name", QStringLiteral("پوشه")),
        .icon = jsonTextOr(json, "icon", QStringLiteral("folder")),
    };
}

ConversationsData ConversationsData::fromJson(const Json &json)
{
    return {
        .conversations = readObjects<Conversation>(json, "conversations"),
        .folders = readObjects<ConversationFolder>(json, "folders"),
    };
}

} // namespace zelko
