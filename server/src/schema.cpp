/*
 * Brings a database up to the current schema at every start. ensureSchema() runs each CREATE TABLE
 * and CREATE INDEX with IF NOT EXISTS, so existing tables and rows stay untouched. It then lets
 * addColumnIfMissing() add columns that older databases lack. Only after that does it create the
 * index on challenges.client_address, which needs that column. The tables hold users, login
 * challenges, tokens, send lockouts, folders, conversations and their messages, prompts, files,
 * payments, and support tickets with their messages.
 */
#include "schema.h"

#include "database.h"

#include <string>

namespace zelko {
namespace {

// Databases made before a column existed get it here; new ones have it from their CREATE TABLE.
void addColumnIfMissing(Database &db, const std::string &table, const std::string &column, const std::string &type)
{
    for (const auto &row : db.query("PRAGMA table_info(" + table + ")")) {
        if (row.text("name") == column) {
            return;
        }
    }
    // SQLite fills existing rows with the column's DEFAULT, and it refuses to add a NOT NULL
    // column without a non-null default, which is why client_address carries DEFAULT ''.
    db.execute("ALTER TABLE " + table + " ADD COLUMN " + column + " " + type);
}

} // namespace

void ensureSchema(Database &db)
{
    // Every statement is idempotent, so running the whole list on each start is harmless. Each
    // referenced table is listed before the tables that point at it: users first, then folders
    // before conversations, conversations before messages, and tickets before ticket_messages.
    static constexpr const char *statements[] = {
        R"(CREATE TABLE IF NOT EXISTS users (
        id INTEGER PRIMARY KEY,
        mobile TEXT NOT NULL UNIQUE,
        first_name TEXT NOT NULL DEFAULT '',
        last_name TEXT NOT NULL DEFAULT '',
        email TEXT NOT NULL DEFAULT '',
        address TEXT NOT NULL DEFAULT '',
        postal_code TEXT NOT NULL DEFAULT '',
        national_id TEXT NOT NULL DEFAULT '',
        birth_date TEXT NOT NULL DEFAULT '',
        locale TEXT NOT NULL DEFAULT 'fa',
        theme TEXT NOT NULL DEFAULT 'light',
        plan TEXT NOT NULL DEFAULT 'basic',
        wallet_balance INTEGER NOT NULL DEFAULT 0,
        avatar_id TEXT,
        created_at INTEGER NOT NULL))",
        R"(CREATE TABLE IF NOT EXISTS challenges (
        id TEXT PRIMARY KEY,
        mobile TEXT NOT NULL,
        code_hash TEXT NOT NULL,
        expires_at INTEGER NOT NULL,
        failed_attempts INTEGER NOT NULL DEFAULT 0,
        used INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL,
        client_address TEXT NOT NULL DEFAULT ''))",
        "CREATE INDEX IF NOT EXISTS challenges_mobile ON challenges(mobile, created_at)",
        R"(CREATE TABLE IF NOT EXISTS tokens (
        token_hash TEXT PRIMARY KEY,
        user_id INTEGER NOT NULL REFERENCES users(id),
        revoked INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL,
        last_used_at INTEGER))",
        R"(CREATE TABLE IF NOT EXISTS send_lockouts (
        mobile TEXT PRIMARY KEY,
        exhausted_windows INTEGER NOT NULL DEFAULT 0,
        locked_until INTEGER NOT NULL DEFAULT 0))",
        R"(CREATE TABLE IF NOT EXISTS folders (
        id INTEGER PRIMARY KEY,
        user_id INTEGER NOT NULL REFERENCES users(id),
        name TEXT NOT NULL,
        icon TEXT NOT NULL DEFAULT 'folder',
        updated_at INTEGER NOT NULL))",
        R"(CREATE TABLE IF NOT EXISTS conversations (
        id INTEGER PRIMARY KEY,
        user_id INTEGER NOT NULL REFERENCES users(id),
        title TEXT NOT NULL,
        folder_id INTEGER REFERENCES folders(id) ON DELETE SET NULL,
        updated_at INTEGER NOT NULL))",
        "CREATE INDEX IF NOT EXISTS conversations_user ON conversations(user_id, updated_at)",
        R"(CREATE TABLE IF NOT EXISTS messages (
        id INTEGER PRIMARY KEY,
        conversation_id INTEGER NOT NULL REFERENCES conversations(id) ON DELETE CASCADE,
        role TEXT NOT NULL,
        content TEXT NOT NULL,
        created_at INTEGER NOT NULL))",
        "CREATE INDEX IF NOT EXISTS messages_conversation ON messages(conversation_id, id)",
        R"(CREATE TABLE IF NOT EXISTS prompts (
        id INTEGER PRIMARY KEY,
        user_id INTEGER NOT NULL REFERENCES users(id),
        created_at INTEGER NOT NULL))",
        "CREATE INDEX IF NOT EXISTS prompts_user ON prompts(user_id, created_at)",
        R"(CREATE TABLE IF NOT EXISTS files (
        id TEXT PRIMARY KEY,
        user_id INTEGER NOT NULL REFERENCES users(id),
        purpose TEXT NOT NULL,
        name TEXT NOT NULL,
        kind TEXT NOT NULL,
        mime_type TEXT NOT NULL,
        size INTEGER NOT NULL,
        created_at INTEGER NOT NULL))",
        R"(CREATE TABLE IF NOT EXISTS payments (
        id TEXT PRIMARY KEY,
        user_id INTEGER NOT NULL REFERENCES users(id),
        package_id TEXT NOT NULL,
        amount INTEGER NOT NULL,
        status TEXT NOT NULL DEFAULT 'pending',
        created_at INTEGER NOT NULL))",
        R"(CREATE TABLE IF NOT EXISTS tickets (
        id INTEGER PRIMARY KEY,
        user_id INTEGER NOT NULL REFERENCES users(id),
        department TEXT NOT NULL,
        subject TEXT NOT NULL,
        status TEXT NOT NULL,
        reply_due_at INTEGER,
        updated_at INTEGER NOT NULL))",
        R"(CREATE TABLE IF NOT EXISTS ticket_messages (
        id INTEGER PRIMARY KEY,
        ticket_id INTEGER NOT NULL REFERENCES tickets(id) ON DELETE CASCADE,
        author_type TEXT NOT NULL,
        body TEXT NOT NULL,
        created_at INTEGER NOT NULL))",
    };
    // Deleting a conversation removes its messages and deleting a ticket removes its ticket
    // messages through ON DELETE CASCADE, while deleting a folder leaves its conversations with a
    // null folder_id. SQLite applies these actions only when foreign keys are switched on for the
    // connection.
    for (const auto *statement : statements) {
        db.execute(statement);
    }
    // Both columns also appear in the CREATE TABLE text above, so on a new database these calls
    // find them and change nothing.
    addColumnIfMissing(db, "challenges", "client_address", "TEXT NOT NULL DEFAULT ''");
    addColumnIfMissing(db, "tokens", "last_used_at", "INTEGER");
    // This index comes after the column check because indexing client_address fails on a
    // challenges table created before that column existed.
    db.execute("CREATE INDEX IF NOT EXISTS challenges_client ON challenges(client_address, created_at)");
}

} // namespace zelko
