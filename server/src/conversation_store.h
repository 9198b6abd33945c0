#pragma once

#include "database.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelko {

struct StoredMessage
{
    std::int64_t id = 0;
    std::string role;
    std::string content;
    std::int64_t createdAt = 0;
};

// Conversations, folders and messages of one account; every lookup is scoped to the owner.
class ConversationStore
{
public:
    ConversationStore(Database &db, std::int64_t userId);

    nlohmann::json listJson();
    bool ownsConversation(std::int64_t id);
    bool ownsFolder(std::int64_t id);

    std::int64_t createConversation(const std::string &title);
    bool deleteConversation(std::int64_t id);
    bool renameConversation(std::int64_t id, const std::string &title);
    bool moveToFolder(std::int64_t id, std::optional<std::int64_t> folderId);

    nlohmann::json createFolder(const std::string &name, const std::string &icon);
    bool updateFolder(std::int64_t id, const std::string &name, const std::string &icon);
    // Conversations filed in the folder stay, outside any folder.
    bool deleteFolder(std::int64_t id);

    std::int64_t addMessage(std::int64_t conversationId, const std::string &role, const std::string &content);
    // The conversation's message list as the service answers it (see MessageListJson).
    std::string messageListJson(std::int64_t conversationId);
    // Drops the assistant messages after the last user message; returns that user message.
    std::optional<StoredMessage> rewindToLastPrompt(std::int64_t conversationId);

    static nlohmann::json messageJson(const StoredMessage &message);

private:
    void touch(std::int64_t conversationId);

    Database &_db;
    std::int64_t _userId;
};

// A title for a new conversation: the prompt's first line, cut at a word near 48 characters.
std::string titleFromPrompt(const std::string &prompt, const std::string &fallback);

} // namespace zelko
