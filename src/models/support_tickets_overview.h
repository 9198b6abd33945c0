#pragma once

#include "core/json/json.h"
#include "models/support_ticket.h"

#include <QList>
#include <QPair>
#include <QString>

namespace zelko {

// The account's tickets and the departments a ticket can be opened in.
struct SupportTicketsOverview
{
    QList<SupportTicket> tickets;
    // Department key to label, in the service's order.
    QList<QPair<QString, QString>> departments;
    // The service's own permission to open a ticket; only an explicit false withholds it.
    bool canCreate = true;

    static SupportTicketsOverview fromJson(const Json &json);

    bool hasInReviewTicket() const;
    // One ticket waiting for support anywhere blocks a new ticket in every department.
    bool canCreateTicket() const;
    QList<SupportTicket> ticketsForDepartment(const QString &department) const;
};

} // namespace zelko
