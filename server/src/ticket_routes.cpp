/*
 * Serves the tickets API. A GET returns either the user's ticket list or one ticket with its
 * messages, and a POST with action create or reply adds a user message. Each new user message sets
 * the ticket to in_review with reply_due_at ticketReplyMs ahead and pokes the TicketResponder,
 * which later changes it to answered. A user may have only one in_review ticket, checked inside
 * the create transaction, and may reply only to an answered ticket. Labels are English only when
 * the user's locale is "en".
 */
#include "ticket_routes.h"

#include "api_support.h"
#include "request_fields.h"
#include "service_context.h"
#include "text_utils.h"
#include "ticket_responder.h"
#include "time_utils.h"

#include <array>

namespace zelko {
namespace {

// Both limits count UTF-8 characters through utf8Length, measured after trimming; the
// subjectInvalid and bodyInvalid messages state the same ranges.
constexpr std::size_t maxSubjectChars = 255;
constexpr std::size_t maxBodyChars = 5000;

namespace msg {
constexpr const char *departmentUnknown = "واحد انتخاب شده معتبر نیست.";
constexpr const char *subjectInvalid = "عنوان تیکت باید بین ۱ تا ۲۵۵ نویسه باشد.";
constexpr const char *bodyInvalid = "متن تیکت باید بین ۱ تا ۵۰۰۰ نویسه باشد.";
constexpr const char *ticketMissing = "تیکت پیدا نشد.";
constexpr const char *openTicketExists = "تا زمانی که تیکت قبلی شما در حال بررسی است، امکان ثبت تیکت جدید وجود ندارد.";
constexpr const char *ticketClosed = "این تیکت بسته شده است.";
constexpr const char *awaitingSupport
    = "تیکت شما در حال بررسی است. پس از پاسخ پشتیبانی می‌توانید پاسخ "
      "دهید.";
} // namespace msg

// key is the value stored in tickets.department; fa and en are the labels shown for each locale.
struct Department
{
    const char *key;
    const char *fa;
    const char *en;
};

constexpr std::array<Department, 2> departments = { {
    { "sales_finance", "واحد فروش و امور مالی", "Sales and billing" },
    { "tech_support", "پشتیبانی فنی", "Technical support" },
} };

// Returns the key unchanged when no department matches. createTicket relies on this: a label equal
// to the key it was given means the department is unknown.
std::string departmentLabel(const std::string &key, bool en)
{
    for (const auto &d : departments) {
        if (key == d.key) {
            return en ? d.en : d.fa;
        }
    }
    return key;
}

// Any status other than answered or closed, including in_review or an unexpected value, is shown
// as in review.
std::string statusLabel(const std::string &status, bool en)
{
    if (status == "answered") {
        return en ? "Answered" : "پاسخ داده شده";
    }
    if (status == "closed") {
        return en ? "Closed" : "بسته شده";
    }
    return en ? "In review" : "در حال بررسی";
}

// can_reply is true only for answered, which is the same rule replyToTicket enforces. updated_at
// is stored in seconds and sent as an ISO UTC string.
nlohmann::json ticketJson(const SqlRow &t, bool en)
{
    const auto status = t.text("status");
    return { { "id", t.text("id") }, { "department", t.text("department") },
        { "department_label", departmentLabel(t.text("department"), en) }, { "subject", t.text("subject") },
        { "status", status }, { "status_label", statusLabel(status, en) }, { "can_reply", status == "answered" },
        { "updated_at", isoUtc(t.integer("updated_at")) } };
}

// Ordered by id so messages come back in the order they were inserted.
nlohmann::json messagesJson(ServiceContext &ctx, std::int64_t ticketId)
{
    auto list = nlohmann::json::array();
    for (const auto &m : ctx.db.query("SELECT * FROM ticket_messages WHERE ticket_id = ? "
                                      "ORDER BY id",
             { ticketId })) {
        list.push_back({ { "id", m.text("id") }, { "author_type", m.text("author_type") }, { "body", m.text("body") },
            { "created_at", isoUtc(m.integer("created_at")) } });
    }
    return list;
}

// Gives nullopt both for an id that does not parse and for a ticket owned by someone else, so
// callers send the same 404 as for a missing ticket.
std::optional<SqlRow> ownedTicket(ServiceContext &ctx, std::int64_t userId, const std::string &idText)
{
    const auto id = parseId(idText);
    if (!id) {
        return std::nullopt;
    }
    return ctx.db.queryOne("SELECT * FROM tickets WHERE id = ? AND user_id = ?", { *id, userId });
}

nlohmann::json detailJson(ServiceContext &ctx, const SqlRow &ticket, bool en)
{
    return { { "ticket", ticketJson(ticket, en) }, { "messages", messagesJson(ctx, ticket.integer("id")) } };
}

// With an id parameter this returns the detail of one owned ticket; otherwise it returns every
// ticket of the user, newest update first, along with the department labels and can_create.
void handleGet(ServiceContext &ctx, const SqlRow &user, const httplib::Request &req, httplib::Response &res)
{
    const bool en = user.text("locale") == "en";
    const auto userId = user.integer("id");
    if (req.has_param("id")) {
        const auto ticket = ownedTicket(ctx, userId, req.get_param_value("id"));
        if (!ticket) {
            sendError(res, 404, msg::ticketMissing);
            return;
        }
        sendJson(res, { { "ok", true }, { "detail", detailJson(ctx, *ticket, en) } });
        return;
    }
    auto tickets = nlohmann::json::array();
    bool inReview = false;
    for (const auto &t : ctx.db.query("SELECT * FROM tickets WHERE user_id = ? "
                                      "ORDER BY updated_at DESC, id DESC",
             { userId })) {
        // can_create becomes false as soon as any ticket is in_review, the same condition
        // createTicket refuses on.
        inReview = inReview || t.text("status") == "in_review";
        tickets.push_back(ticketJson(t, en));
    }
    auto labels = nlohmann::ordered_json::object();
    for (const auto &d : departments) {
        labels[d.key] = en ? d.en : d.fa;
    }
    sendJson(res,
        { { "ok", true }, { "tickets", tickets }, { "departments", nlohmann::json::parse(labels.dump()) },
            { "can_create", !inReview } });
}

// Empty text fails. For example, a 255-character subject passes and a 256-character one fails.
bool lengthWithin(const std::string &text, std::size_t max)
{
    return !text.empty() && utf8Length(text) <= max;
}

void createTicket(ServiceContext &ctx, TicketResponder &responder, const SqlRow &user, const RequestFields &fields,
    httplib::Response &res)
{
    const bool en = user.text("locale") == "en";
    // Fields are trimmed first, so input made only of whitespace counts as empty and is rejected.
    const auto department = trim(fields.text("department"));
    const auto subject = trim(fields.text("subject"));
    const auto body = trim(fields.text("body"));
    // An unknown department comes back from departmentLabel unchanged, which is how it is detected
    // here.
    if (departmentLabel(department, en) == department) {
        sendError(res, 400, msg::departmentUnknown);
        return;
    }
    if (!lengthWithin(subject, maxSubjectChars)) {
        sendError(res, 400, msg::subjectInvalid);
        return;
    }
    if (!lengthWithin(body, maxBodyChars)) {
        sendError(res, 400, msg::bodyInvalid);
        return;
    }
    // The open-ticket check and the inserts run in one transaction. The lambda returns 0 to signal
    // a refusal, and the caller maps that to a 403.
    const auto ticketId = ctx.db.transaction([&]() -> std::int64_t {
        if (ctx.db.queryOne(
                "SELECT 1 FROM tickets WHERE user_id = ? AND status = 'in_review'", { user.integer("id") })) {
            return 0;
        }
        // reply_due_at is in milliseconds, which the responder compares against; updated_at is in
        // seconds.
        ctx.db.execute("INSERT INTO tickets (user_id, department, subject, status, reply_due_at, "
                       "updated_at) VALUES (?, ?, ?, 'in_review', ?, ?)",
            { user.integer("id"), department, subject, nowMillis() + ctx.options.ticketReplyMs, nowSeconds() });
        // Read straight after the insert, inside the same transaction, so it is the new ticket's
        // id that the first message is attached to.
        const auto id = ctx.db.lastInsertId();
        ctx.db.execute("INSERT INTO ticket_messages (ticket_id, author_type, body, created_at) "
                       "VALUES (?, 'user', ?, ?)",
            { id, body, nowSeconds() });
        return id;
    });
    if (ticketId == 0) {
        sendError(res, 403, msg::openTicketExists);
        return;
    }
    // Poked after the transaction has returned, so the responder's next sweep can see the new
    // ticket.
    responder.poke();
    // Dereferenced without a check, because the row was committed just above.
    const auto ticket = *ctx.db.queryOne("SELECT * FROM tickets WHERE id = ?", { ticketId });
    sendJson(
        res, { { "ok", true }, { "ticket", ticketJson(ticket, en) }, { "messages", messagesJson(ctx, ticketId) } });
}

void replyToTicket(ServiceContext &ctx, TicketResponder &responder, const SqlRow &user, const RequestFields &fields,
    httplib::Response &res)
{
    const bool en = user.text("locale") == "en";
    const auto ticket = ownedTicket(ctx, user.integer("id"), fields.text("ticket_id"));
    if (!ticket) {
        sendError(res, 404, msg::ticketMissing);
        return;
    }
    const auto body = trim(fields.text("body"));
    if (!lengthWithin(body, maxBodyChars)) {
        sendError(res, 400, msg::bodyInvalid);
        return;
    }
    // closed is checked first so it gets its own message; in_review, or any other status, gets
    // awaitingSupport.
    const auto status = ticket->text("status");
    if (status == "closed") {
        sendError(res, 403, msg::ticketClosed);
        return;
    }
    if (status != "answered") {
        sendError(res, 403, msg::awaitingSupport);
        return;
    }
    const auto id = ticket->integer("id");
    // The user message and the status reset are written together. The new reply_due_at makes the
    // responder answer the ticket again later.
    ctx.db.transaction([&] {
        ctx.db.execute("INSERT INTO ticket_messages (ticket_id, author_type, body, created_at) "
                       "VALUES (?, 'user', ?, ?)",
            { id, body, nowSeconds() });
        ctx.db.execute("UPDATE tickets SET status = 'in_review', reply_due_at = ?, updated_at = ? "
                       "WHERE id = ?",
            { nowMillis() + ctx.options.ticketReplyMs, nowSeconds(), id });
    });
    responder.poke();
    const auto updated = *ctx.db.queryOne("SELECT * FROM tickets WHERE id = ?", { id });
    sendJson(res, { { "ok", true }, { "detail", detailJson(ctx, updated, en) } });
}

} // namespace

// GET and POST share one path. When authenticate or RequestFields::read yields nothing, the
// handler returns without writing anything more. ctx and responder are captured by reference, so
// both must outlive the server's handlers.
void registerTicketRoutes(httplib::Server &server, ServiceContext &ctx, TicketResponder &responder)
{
    server.Get(apiPath("tickets.php"), [&ctx](const httplib::Request &req, httplib::Response &res) {
        if (const auto user = authenticate(ctx, req, res)) {
            handleGet(ctx, *user, req, res);
        }
    });
    server.Post(apiPath("tickets.php"), [&ctx, &responder](const httplib::Request &req, httplib::Response &res) {
        const auto user = authenticate(ctx, req, res);
        if (!user) {
            return;
        }
        const auto fields = RequestFields::read(req, res);
        if (!fields) {
            return;
        }
        const auto action = fields->text("action");
        if (action == "create") {
            createTicket(ctx, responder, *user, *fields, res);
        } else if (action == "reply") {
            replyToTicket(ctx, responder, *user, *fields, res);
        } else {
            sendError(res, 400, texts::unknownAction);
        }
    });
}

} // namespace zelko
