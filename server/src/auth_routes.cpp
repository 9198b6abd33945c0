/*
 * Implements sign-in by mobile number. send_code stores a hashed code under a random challenge id,
 * and verify_code checks it and issues a bearer token; the session routes report on that token or
 * revoke it. Code sending is throttled per client address and per number inside one database
 * transaction, and each time a number uses up its window, a stored lock-out is made longer.
 * Verification consumes the challenge in its own transaction, clears the number's lock-outs, finds
 * or creates the user and stores only the SHA-256 of the token. The challenge id returned by
 * send_code is the only handle verify_code accepts.
 */
#include "auth_routes.h"

#include "account_json.h"
#include "api_support.h"
#include "crypto.h"
#include "mobile_number.h"
#include "plans.h"
#include "request_fields.h"
#include "service_context.h"
#include "text_utils.h"
#include "time_utils.h"

namespace zelko {
namespace {

// A challenge tolerates this many wrong codes; the wrong guess that reaches the limit already
// answers exhausted.
constexpr int maxCodeAttempts = 5;
// Length of the sliding window in which sent codes are counted, and the unit each lock-out step is
// measured in.
constexpr int sendWindowSeconds = 600;

namespace msg {
constexpr const char *mobileMissing = "شماره موبایل را وارد کنید.";
constexpr const char *mobileInvalid = "شماره موبایل معتبر نیست. شماره را به شکل ۰۹xxxxxxxxx وارد کنید.";
constexpr const char *tooManyCodes = "درخواست کد بیش از حد مجاز بود. چند دقیقه دیگر دوباره تلاش کنید.";
constexpr const char *codeMissing = "کد تایید را وارد کنید.";
constexpr const char *challengeUnknown = "درخواست ورود پیدا نشد. دوباره کد بگیرید.";
constexpr const char *codeExpired = "کد تایید منقضی شده است. دوباره کد بگیرید.";
constexpr const char *codeWrong = "کد تایید اشتباه است.";
constexpr const char *tooManyAttempts
    = "تعداد تلاش‌های ناموفق بیش از حد مجاز بود. دوباره کد بگیرید.";
} // namespace msg

// Prefixing the challenge id makes equal codes in two challenges store different hashes.
std::string codeHash(const std::string &challengeId, const std::string &code)
{
    return sha256Hex(challengeId + ":" + code);
}

// Seconds until the ten-minute window described by `window` (its count of codes and the time of
// the oldest) has room again; none while it has room or has no limit.
std::optional<int> windowWait(const std::optional<SqlRow> &window, int limit, std::int64_t now)
{
    // A limit of zero or less turns this check off. Example: limit 3, three codes counted, oldest
    // sent 100 s ago: oldest + 600 − now = 500 s to wait.
    if (limit <= 0 || !window || window->integer("n") < limit) {
        return std::nullopt;
    }
    return static_cast<int>(window->integer("oldest") + sendWindowSeconds - now);
}

std::optional<SqlRow> recentCodes(ServiceContext &ctx, const char *column, const std::string &value, std::int64_t now)
{
    // The column name is spliced into the SQL text while only the value and cut-off are bound; the
    // callers pass the fixed names client_address and mobile. Only codes newer than the window are
    // counted.
    return ctx.db.queryOne(std::string("SELECT COUNT(*) AS n, MIN(created_at) AS oldest FROM challenges WHERE ")
            + column + " = ? AND created_at > ?",
        { value, now - sendWindowSeconds });
}

// Each time a number uses up its window it is locked out, each lock-out about twice as long as
// the one before (from the rest of the window up to about a week), so guessing codes slowly across
// many windows gets ever slower. Returns the seconds until the lock-out ends.
int lockOutNumber(ServiceContext &ctx, const std::string &mobile, std::int64_t windowEnd, std::int64_t now)
{
    constexpr int maxDoublings = 10;
    const auto before = ctx.db.queryOne("SELECT exhausted_windows FROM send_lockouts WHERE mobile = ?", { mobile });
    // The count includes this lock-out, so a number with no row starts at 1.
    const auto exhausted = (before ? before->integer("exhausted_windows") : 0) + 1;
    // extra = 600 × (2^(k−1) − 1) with the doubling capped at ten: the first lock-out adds nothing
    // beyond the rest of the window, the second adds 600 s, the third 1800 s, and from the
    // eleventh on 600 × 1023 = 613,800 s.
    const auto extra = static_cast<std::int64_t>(sendWindowSeconds)
        * ((std::int64_t { 1 } << std::min<std::int64_t>(exhausted - 1, maxDoublings)) - 1);
    // The upsert keeps one row per number; its count keeps growing until a successful verification
    // deletes the row.
    ctx.db.execute("INSERT INTO send_lockouts (mobile, exhausted_windows, locked_until) VALUES (?, ?, ?) "
                   "ON CONFLICT(mobile) DO UPDATE SET exhausted_windows = excluded.exhausted_windows, "
                   "locked_until = excluded.locked_until",
        { mobile, exhausted, windowEnd + extra });
    return static_cast<int>(windowEnd + extra - now);
}

// Seconds the client must wait before another code for `mobile` from `address`; none when a code
// may be sent now.
std::optional<int> sendCodeWait(
    ServiceContext &ctx, const std::string &mobile, const std::string &address, std::int64_t now)
{
    // An active lock-out answers before any window is counted, so asking during it neither
    // lengthens it nor raises exhausted_windows.
    const auto lock = ctx.db.queryOne("SELECT locked_until FROM send_lockouts WHERE mobile = ?", { mobile });
    if (lock && lock->integer("locked_until") > now) {
        return static_cast<int>(lock->integer("locked_until") - now);
    }
    // The per-address limit is checked first and only delays the client; it never writes a
    // lock-out for the number.
    if (const auto wait
        = windowWait(recentCodes(ctx, "client_address", address, now), ctx.options.sendCodeAddressLimit, now)) {
        return wait;
    }
    if (const auto wait = windowWait(recentCodes(ctx, "mobile", mobile, now), ctx.options.sendCodeLimit, now)) {
        // Filling the number's window turns the plain wait into a stored lock-out ending at now +
        // wait + extra.
        return lockOutNumber(ctx, mobile, now + *wait, now);
    }
    return std::nullopt;
}

void sendCode(ServiceContext &ctx, const RequestFields &fields, const std::string &address, httplib::Response &res)
{
    const auto typed = trim(fields.text("mobile"));
    if (typed.empty()) {
        sendError(res, 400, msg::mobileMissing);
        return;
    }
    const auto mobile = normalizeMobile(typed);
    if (!mobile) {
        sendError(res, 400, msg::mobileInvalid);
        return;
    }
    // A configured devCode replaces the random code for every number.
    const auto code = ctx.options.devCode.empty() ? std::to_string(randomInt(10000, 99999)) : ctx.options.devCode;
    const auto challengeId = randomHex(16);
    // The limit checks and the challenge insert run in one transaction, so counting the window and
    // adding to it happen together.
    const auto wait = ctx.db.transaction([&] {
        const auto now = nowSeconds();
        auto refused = sendCodeWait(ctx, *mobile, address, now);
        if (!refused) {
            ctx.db.execute("INSERT INTO challenges (id, mobile, code_hash, expires_at, created_at, client_address) "
                           "VALUES (?, ?, ?, ?, ?, ?)",
                { challengeId, *mobile, codeHash(challengeId, code), now + ctx.options.codeTtlSeconds, now, address });
        }
        return refused;
    });
    if (wait) {
        // The wait is raised to at least 1, because windowWait yields zero or less when the oldest
        // code leaves the window at this very second.
        sendError(res, 429, msg::tooManyCodes, std::max(*wait, 1));
        return;
    }
    consoleLine("code for " + *mobile + ": " + code);
    sendJson(res,
        { { "ok", true }, { "challenge_id", challengeId }, { "mobile", *mobile },
            { "expires_in", ctx.options.codeTtlSeconds }, { "code_length", 5 } });
}

SqlRow findOrCreateUser(ServiceContext &ctx, const std::string &mobile)
{
    // Lookup and insert share a transaction; a first sign-in creates the user with the configured
    // plan and returns the freshly read row.
    return ctx.db.transaction([&] {
        if (auto user = ctx.db.queryOne("SELECT * FROM users WHERE mobile = ?", { mobile })) {
            return *user;
        }
        ctx.db.execute("INSERT INTO users (mobile, plan, created_at) VALUES (?, ?, ?)",
            { mobile, ctx.options.plan, nowSeconds() });
        return *ctx.db.queryOne("SELECT * FROM users WHERE id = ?", { ctx.db.lastInsertId() });
    });
}

// Outcomes of checkCode; verifyCode maps each to its own HTTP status.
enum class CodeCheck
{
    accepted,
    unknown,
    exhausted,
    expired,
    wrong
};

// Checks and consumes a code in one transaction, so parallel guesses cannot get past
// the attempt limit and one challenge yields at most one token.
CodeCheck checkCode(ServiceContext &ctx, const std::string &challengeId, const std::optional<std::string> &mobile,
    const std::string &code, std::string &challengeMobile)
{
    return ctx.db.transaction([&] {
        const auto challenge = ctx.db.queryOne("SELECT * FROM challenges WHERE id = ?", { challengeId });
        // A used challenge, or one whose number differs from the number sent, is reported as
        // unknown just like a missing one; the number is compared only when the client's value
        // normalizes.
        if (!challenge || challenge->integer("used") != 0 || (mobile && *mobile != challenge->text("mobile"))) {
            return CodeCheck::unknown;
        }
        const auto failed = challenge->integer("failed_attempts");
        // The attempt limit is checked before expiry, so an exhausted challenge keeps answering
        // 429 even after it has expired.
        if (failed >= maxCodeAttempts) {
            return CodeCheck::exhausted;
        }
        if (challenge->integer("expires_at") < nowSeconds()) {
            return CodeCheck::expired;
        }
        if (codeHash(challengeId, code) != challenge->text("code_hash")) {
            ctx.db.execute("UPDATE challenges SET failed_attempts = failed_attempts + 1 WHERE id = ?", { challengeId });
            // Example: with four earlier failures, the fifth wrong code answers exhausted at once
            // instead of wrong.
            return failed + 1 >= maxCodeAttempts ? CodeCheck::exhausted : CodeCheck::wrong;
        }
        // Marking the row used inside the same transaction as the check means a second request
        // with the right code finds it used and gets unknown.
        ctx.db.execute("UPDATE challenges SET used = 1 WHERE id = ?", { challengeId });
        challengeMobile = challenge->text("mobile");
        return CodeCheck::accepted;
    });
}

void verifyCode(ServiceContext &ctx, const RequestFields &fields, httplib::Response &res)
{
    const auto challengeId = trim(fields.text("challenge_id"));
    const auto code = toAsciiDigits(trim(fields.text("code")));
    if (code.empty()) {
        sendError(res, 400, msg::codeMissing);
        return;
    }
    // An id that is not 32 hex characters is refused before the database is touched.
    if (!isHexId(challengeId, 32)) {
        sendError(res, 404, msg::challengeUnknown);
        return;
    }
    std::string mobile;
    switch (checkCode(ctx, challengeId, normalizeMobile(fields.text("mobile")), code, mobile)) {
    case CodeCheck::unknown:
        sendError(res, 404, msg::challengeUnknown);
        return;
    case CodeCheck::exhausted:
        sendError(res, 429, msg::tooManyAttempts);
        return;
    case CodeCheck::expired:
        sendError(res, 401, msg::codeExpired);
        return;
    case CodeCheck::wrong:
        sendError(res, 401, msg::codeWrong);
        return;
    case CodeCheck::accepted:
        break;
    }
    // The owner of the number has shown up: earlier lock-outs no longer count against them.
    ctx.db.execute("DELETE FROM send_lockouts WHERE mobile = ?", { mobile });
    const auto user = findOrCreateUser(ctx, mobile);
    // Only the SHA-256 of this token is stored; the plain token goes out once in the reply.
    const auto token = randomHex(32);
    const auto now = nowSeconds();
    ctx.db.execute("INSERT INTO tokens (token_hash, user_id, created_at, last_used_at) VALUES (?, ?, ?, ?)",
        { sha256Hex(token), user.integer("id"), now, now });
    sendJson(res, { { "ok", true }, { "token", token }, { "user", userJson(user) } });
}

void handleAuth(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto fields = RequestFields::read(req, res);
    if (!fields) {
        return;
    }
    const auto action = fields->text("action");
    if (action == "send_code") {
        // The address throttled per client is the socket's remote address.
        sendCode(ctx, *fields, req.remote_addr, res);
    } else if (action == "verify_code") {
        verifyCode(ctx, *fields, res);
    } else {
        sendError(res, 400, texts::unknownAction);
    }
}

void handleSession(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto user = authenticate(ctx, req, res);
    if (!user) {
        return;
    }
    sendJson(res,
        { { "ok", true }, { "id", user->text("id") }, { "user", userJson(*user) }, { "plan", user->text("plan") },
            { "plan_label", planLabel(user->text("plan"), user->text("locale")) } });
}

void handleSessionAction(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto fields = RequestFields::read(req, res);
    if (!fields) {
        return;
    }
    // The action is checked before authentication, so an unknown action answers 400 even without a
    // token.
    if (fields->text("action") != "logout") {
        sendError(res, 400, texts::unknownAction);
        return;
    }
    if (!authenticate(ctx, req, res)) {
        return;
    }
    // Logout marks the token row revoked instead of deleting it, and runs only after authenticate
    // has accepted the request.
    ctx.db.execute("UPDATE tokens SET revoked = 1 WHERE token_hash = ?", { sha256Hex(*bearerToken(req)) });
    sendJson(res, { { "ok", true } });
}

} // namespace

void registerAuthRoutes(httplib::Server &server, ServiceContext &ctx)
{
    server.Post(apiPath("auth.php"),
        [&ctx](const httplib::Request &req, httplib::Response &res) { handleAuth(ctx, req, res); });
    server.Get(apiPath("mobile/session.php"),
        [&ctx](const httplib::Request &req, httplib::Response &res) { handleSession(ctx, req, res); });
    server.Post(apiPath("mobile/session.php"),
        [&ctx](const httplib::Request &req, httplib::Response &res) { handleSessionAction(ctx, req, res); });
}

} // namespace zelko
