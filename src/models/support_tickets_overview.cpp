/*
 * Reads the support overview (departments, tickets and the service's permission to open one) and
 * answers what the ticket screens ask. canCreateTicket combines that permission with the in-review
 * state that SupportTicket::isInReview reports for each ticket.
 */
#include "models/support_tickets_overview.h"

#include <algorithm>

namespace zelko {

SupportTicketsOverview SupportTicketsOverview::fromJson(const Json &json)
{
    SupportTicketsOverview overview;
    if (const Json *departments = jsonObject(json, "departments")) {
        // Each member of the departments object becomes a pair of key and label.
        for (const auto &[key, label] : departments->items()) {
            // A null label is still a department; it shows as the word null rather than vanishing.
            overview.departments.append({ toQString(key), jsonText(label).value_or(QStringLiteral("null")) });
        }
    }
    if (const Json *tickets = jsonArray(json, "tickets")) {
        for (const Json &element : *tickets) {
            if (element.is_object())
                overview.tickets.append(SupportTicket::fromJson(element));
        }
    }
    // Creation is allowed unless the service sends an explicit false.
    overview.canCreate = !jsonIsFalse(json, "can_create");
    return overview;
}

bool SupportTicketsOverview::hasInReviewTicket() const
{
    return std::any_of(tickets.begin(), tickets.end(), [](const SupportTicket &ticket) { return ticket.isInReview(); });
}

bool SupportTicketsOverview::canCreateTicket() const
{
    // Even when the service allows it, any ticket still waiting for support blocks a new one.
    return canCreate && !hasInReviewTicket();
}

QList<SupportTicket> SupportTicketsOverview::ticketsForDepartment(const QString &department) const
{
    QList<SupportTicket> matching;
    // Matches the department key exactly and keeps the tickets' original order.
    std::copy_if(tickets.begin(), tickets.end(), std::back_inserter(matching),
        [&](const SupportTicket &ticket) { return ticket.department == department; });
    return matching;
}

} // namespace zelko
