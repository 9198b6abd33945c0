/*
 * Handles support tickets through tickets.php. fetchTickets reads the overview, and
 * fetchTicketDetail passes the ticket id as a query. Creating a ticket and replying to one post
 * forms whose "action" field selects the operation. Detail replies are unwrapped from their
 * "detail" object. replyToTicket falls back to fetchTicketDetail when its reply lacks that object,
 * so a reply costs one or two requests.
 */
#include "services/support_service.h"

namespace zelko {

namespace {

const QString endpoint = QStringLiteral("tickets.php");

} // namespace

QCoro::Task<SupportTicketsOverview> SupportService::fetchTickets()
{
    const Json reply = co_await _apiClient.getJson(endpoint, GetOptions { .auth = true, .query = {} });
    co_return SupportTicketsOverview::fromJson(reply);
}

QCoro::Task<SupportTicketDetail> SupportService::fetchTicketDetail(QString ticketId)
{
    GetOptions options { .auth = true, .query = { { QStringLiteral("id"), ticketId } } };
    const Json reply = co_await _apiClient.getJson(endpoint, std::move(options));
    const Json *detail = jsonObject(reply, "detail");
    // A missing "detail" object gives a default-constructed record, so callers see an empty ticket
    // rather than an error.
    co_return detail ? SupportTicketDetail::fromJson(*detail) : SupportTicketDetail {};
}

QCoro::Task<SupportTicketDetail> SupportService::createTicket(QString body, QString department, QString subject)
{
    // Unlike the other calls, creation answers with `ticket` and `messages` at the top level.
    const FormFields fields {
        { QStringLiteral("action"), QStringLiteral("create") },
        { QStringLiteral("department"), department },
        { QStringLiteral("subject"), subject },
        { QStringLiteral("body"), body },
    };
    const Json reply = co_await _apiClient.postForm(endpoint, fields);
    co_return SupportTicketDetail::fromJson(reply);
}

QCoro::Task<SupportTicketDetail> SupportService::replyToTicket(QString body, QString ticketId)
{
    const FormFields fields {
        { QStringLiteral("action"), QStringLiteral("reply") },
        { QStringLiteral("ticket_id"), ticketId },
        { QStringLiteral("body"), body },
    };
    const Json reply = co_await _apiClient.postForm(endpoint, fields);
    if (const Json *detail = jsonObject(reply, "detail"))
        co_return SupportTicketDetail::fromJson(*detail);
    // The fallback is a second GET; if it fails, the error reaches the caller even though the
    // reply was already posted.
    co_return co_await fetchTicketDetail(ticketId);
}

} // namespace zelko
