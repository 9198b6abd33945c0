#pragma once

#include "core/json/json.h"
#include "models/support_message.h"
#include "models/support_ticket.h"

#include <QList>

namespace zelko {

// One ticket with its messages in the service's order. Default-constructed, it is the empty
// detail: the empty ticket and no messages.
struct SupportTicketDetail
{
    SupportTicket ticket;
    QList<SupportMessage> messages;

    // Reads `ticket` (an object) and `messages` (an array of objects; other entries are skipped).
    static SupportTicketDetail fromJson(const Json &json);
};

} // namespace zelko
