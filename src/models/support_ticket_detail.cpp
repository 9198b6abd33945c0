/*
 * Reads a ticket with its messages; a missing or non-object ticket leaves the default empty ticket
 * in place, and non-object messages are skipped.
 */
#include "models/support_ticket_detail.h"

namespace zelko {

SupportTicketDetail SupportTicketDetail::fromJson(const Json &json)
{
    SupportTicketDetail detail;
    if (const Json *ticket = jsonObject(json, "ticket"))
        detail.ticket = SupportTicket::fromJson(*ticket);
    if (const Json *messages = jsonArray(json, "messages")) {
        for (const Json &element : *messages) {
            if (element.is_object())
                detail.messages.append(SupportMessage::fromJson(element));
        }
    }
    return detail;
}

} // namespace zelko
