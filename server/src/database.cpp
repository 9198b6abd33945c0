/*
 * Wraps one SQLite connection behind a recursive mutex. query, queryOne and execute all go through
 * run, which prepares the SQL, binds the parameters, steps every row and copies each column into
 * an SqlRow. visit steps the same way but hands the caller an SqlRowView over the live statement
 * instead. Statements live in a unique_ptr whose deleter finalizes them, so a throw from binding
 * or stepping still releases them.
 */
#include "database.h"

#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace zelko {

// Called by the Statement unique_ptr, so every statement from prepare is finalized when it leaves
// scope, including when a bind or step throws.
void Database::StatementDeleter::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

SqlRowView::SqlRowView(sqlite3_stmt *statement)
    : _statement(statement)
{ }

std::string_view SqlRowView::text(int column) const
{
    // sqlite3_column_text is called before sqlite3_column_bytes, so the count is that of the text
    // form. A NULL column gives an empty view, which points into SQLite's buffer and is invalid
    // after the next step.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(_statement, column));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(_statement, column)))
                : std::string_view();
}

std::int64_t SqlRowView::integer(int column) const
{
    return sqlite3_column_int64(_statement, column);
}

SqlRow::SqlRow(std::shared_ptr<const std::vector<std::string>> names, std::vector<SqlValue> values)
    : _names(std::move(names))
    , _values(std::move(values))
{ }

const SqlValue &SqlRow::value(std::string_view column) const
{
    // A linear scan of the shared names: with duplicate column names the first wins, and an
    // unknown name throws std::out_of_range.
    for (std::size_t i = 0; i < _names->size(); ++i) {
        if ((*_names)[i] == column) {
            return _values[i];
        }
    }
    throw std::out_of_range("no column " + std::string(column));
}

std::string SqlRow::text(std::string_view column) const
{
    const auto &v = value(column);
    if (const auto *s = std::get_if<std::string>(&v)) {
        return *s;
    }
    // An integer column reads back as its decimal text, and NULL as an empty string.
    if (const auto *i = std::get_if<std::int64_t>(&v)) {
        return std::to_string(*i);
    }
    return {};
}

std::int64_t SqlRow::integer(std::string_view column) const
{
    const auto &v = value(column);
    if (const auto *i = std::get_if<std::int64_t>(&v)) {
        return *i;
    }
    if (const auto *s = std::get_if<std::string>(&v)) {
        // std::stoll throws when the text does not begin with a number; NULL reads as 0.
        return std::stoll(*s);
    }
    return 0;
}

bool SqlRow::isNull(std::string_view column) const
{
    return std::holds_alternative<std::nullptr_t>(value(column));
}

Database::Database(const std::string &path)
{
    // On failure the handle may still be set, so its message is read before it is closed; a null
    // handle means SQLite could not allocate one.
    if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        const std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        _db = nullptr;
        throw std::runtime_error("cannot open database " + path + ": " + message);
    }
    // Waits up to 5000 ms for another connection's lock before a step fails with SQLITE_BUSY.
    sqlite3_busy_timeout(_db, 5000);
    query("PRAGMA journal_mode=WAL");
    execute("PRAGMA synchronous=NORMAL");
    execute("PRAGMA foreign_keys=ON");
}

Database::~Database()
{
    sqlite3_close(_db);
}

std::vector<SqlRow> Database::query(std::string_view sql, std::initializer_list<SqlValue> params)
{
    return run(sql, params, nullptr);
}

std::optional<SqlRow> Database::queryOne(std::string_view sql, std::initializer_list<SqlValue> params)
{
    auto rows = run(sql, params, nullptr);
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

int Database::execute(std::string_view sql, std::initializer_list<SqlValue> params)
{
    int changes = 0;
    run(sql, params, &changes);
    return changes;
}

std::int64_t Database::lastInsertId()
{
    // The rowid is per connection, so only a caller holding the recursive mutex across its insert
    // and this call, as inside transaction, is sure to read its own insert's id.
    std::lock_guard lock(_mutex);
    return sqlite3_last_insert_rowid(_db);
}

Database::Statement Database::prepare(std::string_view sql, std::initializer_list<SqlValue> params)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(_db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
        throw std::runtime_error(std::string("SQL prepare failed: ") + sqlite3_errmsg(_db));
    }
    Statement statement(raw);
    // Parameters bind by position from 1, in the order given; SQLITE_TRANSIENT makes SQLite copy
    // each text.
    int index = 1;
    for (const auto &param : params) {
        int rc = SQLITE_OK;
        if (const auto *i = std::get_if<std::int64_t>(&param)) {
            rc = sqlite3_bind_int64(raw, index, *i);
        } else if (const auto *s = std::get_if<std::string>(&param)) {
            rc = sqlite3_bind_text(raw, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_null(raw, index);
        }
        if (rc != SQLITE_OK) {
            throw std::runtime_error(std::string("SQL bind failed: ") + sqlite3_errmsg(_db));
        }
        ++index;
    }
    return statement;
}

bool Database::step(sqlite3_stmt *statement)
{
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) {
        return false;
    }
    // Any result other than a row or done throws with the connection's message, for example
    // SQLITE_BUSY after the timeout or a constraint failure.
    if (rc != SQLITE_ROW) {
        throw std::runtime_error(std::string("SQL step failed: ") + sqlite3_errmsg(_db));
    }
    return true;
}

void Database::visit(
    std::string_view sql, std::initializer_list<SqlValue> params, const std::function<void(const SqlRowView &)> &onRow)
{
    std::lock_guard lock(_mutex);
    const Statement statement = prepare(sql, params);
    // One view serves the whole loop; it reads whichever row the statement is on when onRow runs.
    const SqlRowView row(statement.get());
    while (step(statement.get())) {
        onRow(row);
    }
}

std::vector<SqlRow> Database::run(std::string_view sql, std::initializer_list<SqlValue> params, int *changes)
{
    std::lock_guard lock(_mutex);
    const Statement statement = prepare(sql, params);
    sqlite3_stmt *raw = statement.get();
    auto names = std::make_shared<std::vector<std::string>>();
    const int columns = sqlite3_column_count(raw);
    for (int c = 0; c < columns; ++c) {
        names->emplace_back(sqlite3_column_name(raw, c));
    }
    std::vector<SqlRow> rows;
    while (step(raw)) {
        std::vector<SqlValue> values;
        values.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(raw, c)) {
            case SQLITE_NULL:
                values.emplace_back(nullptr);
                break;
            case SQLITE_INTEGER:
                values.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(raw, c)));
                break;
            // Floats and blobs land here and are kept as the bytes of their text form. The length
            // comes from sqlite3_column_bytes, so embedded zero bytes survive.
            default: {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(raw, c));
                values.emplace_back(
                    std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(raw, c))));
            }
            }
        }
        rows.emplace_back(names, std::move(values));
    }
    // Read while the mutex is still held, so another thread's statement cannot change the count
    // first.
    if (changes) {
        *changes = sqlite3_changes(_db);
    }
    return rows;
}

} // namespace zelko
