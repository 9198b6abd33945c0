#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zelko {

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;

class SqlRow
{
public:
    SqlRow(std::shared_ptr<const std::vector<std::string>> names, std::vector<SqlValue> values);

    std::string text(std::string_view column) const;
    std::int64_t integer(std::string_view column) const;
    bool isNull(std::string_view column) const;

private:
    const SqlValue &value(std::string_view column) const;

    std::shared_ptr<const std::vector<std::string>> _names;
    std::vector<SqlValue> _values;
};

// A row while SQLite holds it: its texts are views into SQLite's own buffers, valid only while the
// visit that was handed the row runs. Columns are counted from 0 in the order the query names them.
class SqlRowView
{
public:
    explicit SqlRowView(sqlite3_stmt *statement);

    std::string_view text(int column) const;
    std::int64_t integer(int column) const;

private:
    sqlite3_stmt *_statement;
};

// One SQLite connection shared by all request threads. Every statement binds its
// parameters; nothing from a request is ever spliced into SQL text.
class Database
{
public:
    explicit Database(const std::string &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    std::vector<SqlRow> query(std::string_view sql, std::initializer_list<SqlValue> params = {});
    std::optional<SqlRow> queryOne(std::string_view sql, std::initializer_list<SqlValue> params = {});
    // Hands each row to `onRow` as SQLite steps to it, copying nothing: for answers made of many
    // long texts. `onRow` runs with the connection held, and must not use the database.
    void visit(std::string_view sql, std::initializer_list<SqlValue> params,
        const std::function<void(const SqlRowView &)> &onRow);
    // Returns the number of rows changed.
    int execute(std::string_view sql, std::initializer_list<SqlValue> params = {});
    std::int64_t lastInsertId();

    // Runs `work` inside one write transaction; an exception rolls it back and propagates.
    // A transaction started inside another one joins it.
    template <typename Work> auto transaction(Work &&work)
    {
        std::lock_guard lock(_mutex);
        if (_depth > 0) {
            return work();
        }
        execute("BEGIN IMMEDIATE");
        const DepthGuard depth(_depth);
        try {
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                execute("COMMIT");
            } else {
                auto result = work();
                execute("COMMIT");
                return result;
            }
        } catch (...) {
            execute("ROLLBACK");
            throw;
        }
    }

private:
    struct StatementDeleter
    {
        void operator()(sqlite3_stmt *statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    // Call with the connection held.
    Statement prepare(std::string_view sql, std::initializer_list<SqlValue> params);
    // Steps to the next row: false when there is none. Call with the connection held.
    bool step(sqlite3_stmt *statement);
    std::vector<SqlRow> run(std::string_view sql, std::initializer_list<SqlValue> params, int *changes);

    struct DepthGuard
    {
        explicit DepthGuard(int &depth)
            : _depth(depth)
        {
            ++_depth;
        }
        ~DepthGuard() { --_depth; }
        DepthGuard(const DepthGuard &) = delete;
        DepthGuard &operator=(const DepthGuard &) = delete;
        int &_depth;
    };

    sqlite3 *_db = nullptr;
    int _depth = 0;
    std::recursive_mutex _mutex;
};

} // namespace zelko
