/*
 * Reads and writes the conversations, folders and messages tables for one user account. Ownership
 * checks, listings and id-based changes also match user_id, so another account's rows behave as
 * absent; the bool results report whether exactly one row changed. addMessage and touch do not
 * match user_id, so callers check ownership first. Inserts that need the new id run inside a
 * transaction together with lastInsertId. addMessage also refreshes the conversation's updated_at,
 * which orders listJson. rewindToLastPrompt cuts a conversation back to its last user message for
 * regeneration.
 */
#include "conversation_store.h"

#include "message_list_json.h"
#include "text_utils.h"
#include "time_utils.h"

namespace zelko {
namespace {

// A NULL folder_id becomes JSON null; any other value is sent as text, matching the string ids
// used elsewhere.
nlohmann::json idOrNull(const SqlRow &row, std::string_view column)
{
    if (row.isNull(column)) {
        return nullptr;
    }
    return row.text(column);
}

} // namespace

ConversationStore::ConversationStore(Database &db, std::int64_t userId)
    : _db(db)
    , _userId(userId)
{ }

nlohmann::json ConversationStore::listJson()
{
    auto conversations = nlohmann::json::array();
    // Listed with the most recently updated first; id breaks ties between equal timestamps.
    for (const auto &row : _db.query("SELECT id, title, folder_id, updated_at FROM conversations "
                                     "WHERE user_id = ? ORDER BY updated_at DESC, id DESC",
             { _userId })) {
        conversations.push_back({ { "id", row.text("id") }, { "title", row.text("title") },
            { "folder_id", idOrNull(row, "folder_id") }, { "updated_at", isoUtc(row.integer("updated_at")) } });
    }
    auto folders = nlohmann::json::array();
    for (const auto &row : _db.query("SELECT id, name, icon, updated_at FROM folders "
                                     "WHERE user_id = ? ORDER BY id",
             { _userId })) {
        folders.push_back({ { "id", row.text("id") }, { "name", row.text("name") }, { "icon", row.text("icon") },
            { "updated_at", isoUtc(row.integer("updated_at")) } });
    }
    return { { "ok", true }, { "conversations", conversations }, { "folders", folders } };
}

bool ConversationStore::ownsConversation(std::int64_t id)
{
    return _db.queryOne("SELECT 1 FROM conversations WHERE id = ? AND user_id = ?", { id, _userId }).has_value();
}

bool ConversationStore::ownsFolder(std::int64_t id)
{
    return _db.queryOne("SELECT 1 FROM folders WHERE id = ? AND user_id = ?", { id, _userId }).has_value();
}

std::int64_t ConversationStore::createConversation(const std::string &title)
{
    // The insert and lastInsertId share one transaction, so the returned id belongs to this
    // insert.
    return _db.transaction([&] {
        _db.execute("INSERT INTO conversations (user_id, title, updated_at) VALUES (?, ?, ?)",
            { _userId, title, nowSeconds() });
        return _db.lastInsertId();
    });
}

bool ConversationStore::deleteConversation(std::int64_t id)
{
    // Returns false when no row matched, whether the conversation is missing or owned by another
    // account.
    return _db.execute("DELETE FROM conversations WHERE id = ? AND user_id = ?", { id, _userId }) == 1;
}

bool ConversationStore::renameConversation(std::int64_t id, const std::string &title)
{
    return _db.execute("UPDATE conversations SET title = ?, updated_at = ? "
                       "WHERE id = ? AND user_id = ?",
               { title, nowSeconds(), id, _userId })
        == 1;
}

bool ConversationStore::moveToFolder(std::int64_t id, std::optional<std::int64_t> folderId)
{
    // An empty optional binds SQL NULL, which takes the conversation out of any folder.
    SqlValue folder = nullptr;
    if (folderId) {
        folder = *folderId;
    }
    return _db.execute("UPDATE conversations SET folder_id = ? WHERE id = ? AND user_id = ?", { folder, id, _userId })
        == 1;
}

nlohmann::json ConversationStore::createFolder(const std::string &name, const std::string &icon)
{
    // One timestamp serves both the stored row and the response, so the two agree.
    const auto now = nowSeconds();
    const auto id = _db.transaction([&] {
        _db.execute(
            "INSERT INTO folders (user_id, name, icon, updated_at) VALUES (?, ?, ?, ?)", { _userId, name, icon, now });
        return _db.lastInsertId();
    });
    return { { "ok", true }, { "id", std::to_string(id) }, { "name", name }, { "icon", icon },
        { "updated_at", isoUtc(now) } };
}

bool ConversationStore::updateFolder(std::int64_t id, const std::string &name, const std::string &icon)
{
    return _db.execute("UPDATE folders SET name = ?, icon = ?, updated_at = ? "
                       "WHERE id = ? AND user_id = ?",
               { name, icon, nowSeconds(), id, _userId })
        == 1;
}

bool ConversationStore::deleteFolder(std::int64_t id)
{
    // Conversations in the folder are unfiled before the folder row is removed, both in one
    // transaction. The result reports only whether the folder row was deleted.
    return _db.transaction([&] {
        _db.execute("UPDATE conversations SET folder_id = NULL WHERE folder_id = ? AND user_id = ?", { id, _userId });
        return _db.execute("DELETE FROM folders WHERE id = ? AND user_id = ?", { id, _userId }) == 1;
    });
}

std::int64_t ConversationStore::addMessage(
    std::int64_t conversationId, const std::string &role, const std::string &content)
{
    // The message insert and the updated_at refresh commit together, so a stored message always
    // moves its conversation up in listJson.
    return _db.transaction([&] {
        _db.execute("INSERT INTO messages (conversation_id, role, content, created_at) "
                    "VALUES (?, ?, ?, ?)",
            { conversationId, role, content, nowSeconds() });
        const auto id = _db.lastInsertId();
        touch(conversationId);
        return id;
    });
}

std::string ConversationStore::messageListJson(std::int64_t conversationId)
{
    // Written as the rows are read: a long conversation is megabytes of text, and copying each text
    // out of SQLite into a row and then into a message before writing it costs more than the writing.
    MessageListJson json(conversationId);
    // The join on user_id gives an empty list for another account's conversation. Columns 0 to 3
    // are read by position in the SELECT order.
    _db.visit("SELECT m.id, m.role, m.content, m.created_at FROM messages m "
              "JOIN conversations c ON c.id = m.conversation_id "
              "WHERE m.conversation_id = ? AND c.user_id = ? ORDER BY m.id",
        { conversationId, _userId },
        [&json](const SqlRowView &row) { json.add(row.integer(0), row.text(1), row.text(2), row.integer(3)); });
    return json.finish();
}

std::optional<StoredMessage> ConversationStore::rewindToLastPrompt(std::int64_t conversationId)
{
    // Keeps the newest user message and deletes every later message in the conversation. For
    // example, with ids 10 user, 11 assistant, 12 user and 13 assistant, it returns 12 and deletes
    // 13. Returns nullopt, deleting nothing, when the conversation has no user message or is not
    // owned.
    return _db.transaction([&]() -> std::optional<StoredMessage> {
        const auto row = _db.queryOne("SELECT m.id, m.role, m.content, m.created_at FROM messages m "
                                      "JOIN conversations c ON c.id = m.conversation_id "
                                      "WHERE m.conversation_id = ? AND c.user_id = ? "
                                      "AND m.role = 'user' ORDER BY m.id DESC LIMIT 1",
            { conversationId, _userId });
        if (!row) {
            return std::nullopt;
        }
        _db.execute(
            "DELETE FROM messages WHERE conversation_id = ? AND id > ?", { conversationId, row->integer("id") });
        return StoredMessage { row->integer("id"), row->text("role"), row->text("content"),
            row->integer("created_at") };
    });
}

nlohmann::json ConversationStore::messageJson(const StoredMessage &message)
{
    return { { "id", std::to_string(message.id) }, { "role", message.role }, { "content", message.content },
        { "created_at", isoUtc(message.createdAt) } };
}

void ConversationStore::touch(std::int64_t conversationId)
{
    // Matches only the conversation id, so it relies on the caller having checked ownership.
    _db.execute("UPDATE conversations SET updated_at = ? WHERE id = ?", { nowSeconds(), conversationId });
}

std::string titleFromPrompt(const std::string &prompt, const std::string &fallback)
{
    // The title uses only the first line, trimmed, with runs of whitespace collapsed.
    auto line = trim(prompt);
    if (const auto newline = line.find('\n'); newline != std::string::npos) {
        line = trim(line.substr(0, newline));
    }
    line = collapseWhitespace(line);
    // The limit counts UTF-8 characters, not bytes.
    constexpr std::size_t limit = 48;
    if (utf8Length(line) > limit) {
        // Cut at a character boundary near the limit, then back to the last blank.
        std::size_t bytes = 0;
        std::size_t chars = 0;
        // Each pass steps over one lead byte and its continuation bytes (10xxxxxx), so bytes
        // always ends on a character boundary. After the loop, bytes covers exactly 48 characters.
        while (bytes < line.size() && chars < limit) {
            ++bytes;
            while (bytes < line.size() && (static_cast<unsigned char>(line[bytes]) & 0xC0) == 0x80) {
                ++bytes;
            }
            ++chars;
        }
        auto cut = line.substr(0, bytes);
        // The cut backs off to the last space only when that space lies past half of it, so a long
        // first word is not reduced to a stub. For a 60-byte cut, a space at byte 40 cuts there; a
        // space at byte 10 keeps all 60 bytes.
        if (const auto blank = cut.rfind(' '); blank != std::string::npos && blank > bytes / 2) {
            cut = cut.substr(0, blank);
        }
        line = trim(cut) + "…";
    }
    // A prompt that trims to nothing, such as only spaces, gets the fallback title.
    return line.empty() ? fallback : line;
}

} // namespace zelko
