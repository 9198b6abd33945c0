#pragma once

#include "core/api/api_client.h"
#include "models/support_ticket_detail.h"
#include "models/support_tickets_overview.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace zelko {

// Support tickets on the service. Every call is authenticated and fails with the service's error
// (ApiException); a reply that lacks the expected objects gives empty records, not a failure.
class SupportService
{
public:
    QCoro::Task<SupportTicketsOverview> fetchTickets();
    QCoro::Task<SupportTicketDetail> fetchTicketDetail(QString ticketId);
    QCoro::Task<SupportTicketDetail> createTicket(QString body, QString department, QString subject);
    // When the reply does not carry the updated ticket, it is read again.
    QCoro::Task<SupportTicketDetail> replyToTicket(QString body, QString ticketId);

private:
    ApiClient _apiClient;
};

} // namespace zelko
