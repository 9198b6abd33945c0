/*
 * Shared plumbing for the HTTP handlers: console and log lines written one at a time, JSON replies
 * that are never cached, error bodies, bearer-token sign-in checked against the tokens table, and
 * strict id parsing. authenticate writes the 401 reply itself, so a handler that gets nothing back
 * only has to return.
 */
#include "api_support.h"

#include "crypto.h"
#include "service_context.h"
#include "text_utils.h"
#include "time_utils.h"

#include <charconv>
#include <cstdio>
#include <mutex>
#include <utility>

namespace zelko {
namespace {

// One mutex serves both stdout and stderr writers, so lines written by concurrent request threads
// never interleave.
std::mutex &consoleMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

void consoleLine(const std::string &line)
{
    std::lock_guard lock(consoleMutex());
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void logLine(const std::string &line)
{
    std::lock_guard lock(consoleMutex());
    std::fputs((line + "\n").c_str(), stderr);
    std::fflush(stderr);
}

std::string apiPath(const std::string &endpoint)
{
    return "/api/" + endpoint;
}

void sendJson(httplib::Response &res, const nlohmann::json &body, int status)
{
    // The replace handler writes invalid UTF-8 in a string as U+FFFD instead of throwing, so any
    // text stored in the database can still be answered.
    sendJsonText(res, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), status);
}

void sendJsonText(httplib::Response &res, std::string body, int status)
{
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    // Moved rather than handed to set_content, which copies: a long conversation is megabytes.
    res.body = std::move(body);
    // Erased before being set so the reply carries exactly one Content-Type, whatever was set
    // before.
    res.headers.erase("Content-Type");
    res.set_header("Content-Type", "application/json; charset=utf-8");
}

void sendError(httplib::Response &res, int status, const std::string &text)
{
    sendJson(res, { { "ok", false }, { "error", text } }, status);
}

void sendError(httplib::Response &res, int status, const std::string &text, int retryAfter)
{
    // The Retry-After header and the retry_after body field carry the same number of seconds.
    res.set_header("Retry-After", std::to_string(retryAfter));
    sendJson(res, { { "ok", false }, { "error", text }, { "retry_after", retryAfter } }, status);
}

std::optional<std::string> bearerToken(const httplib::Request &req)
{
    const auto header = trim(req.get_header_value("Authorization"));
    constexpr std::string_view prefix = "bearer ";
    // The scheme is matched without regard to case, and the header must be longer than "bearer "
    // so that something follows it.
    if (header.size() <= prefix.size() || toLowerAscii(header.substr(0, prefix.size())) != prefix) {
        return std::nullopt;
    }
    auto token = trim(std::string_view(header).substr(prefix.size()));
    if (token.empty()) {
        return std::nullopt;
    }
    return token;
}

std::optional<SqlRow> authenticate(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto token = bearerToken(req);
    if (!token) {
        sendError(res, 401, texts::signInFirst);
        return std::nullopt;
    }
    // A token unused for the idle time is refused like an unknown one; each use keeps it alive.
    const auto hash = sha256Hex(*token);
    const auto now = nowSeconds();
    const std::int64_t idleSeconds = std::int64_t { ctx.options.tokenIdleDays } * 24 * 60 * 60;
    auto user
        = ctx.db.queryOne("SELECT u.* FROM tokens t JOIN users u ON u.id = t.user_id "
                          "WHERE t.token_hash = ? AND t.revoked = 0 AND COALESCE(t.last_used_at, t.created_at) > ?",
            { hash, now - idleSeconds });
    if (!user) {
        sendError(res, 401, texts::sessionExpired);
        return user;
    }
    // Refreshed only after a successful lookup, which is what keeps a token in regular use from
    // expiring.
    ctx.db.execute("UPDATE tokens SET last_used_at = ? WHERE token_hash = ?", { now, hash });
    return user;
}

std::optional<std::int64_t> parseId(const std::string &text)
{
    const auto trimmed = trim(text);
    std::int64_t value = 0;
    const auto *end = trimmed.data() + trimmed.size();
    const auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
    // Rejects empty text, trailing characters, overflow, zero and negatives (from_chars takes a
    // leading '-'): "12" gives 12, while "12a", "0" and "-3" give nothing.
    if (trimmed.empty() || ec != std::errc {} || ptr != end || value <= 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace zelko
