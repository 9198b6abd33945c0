/*
 * Reads tickets from JSON and interprets their status codes. The status predicates and
 * statusLabelFor all compare against the answered, closed and in-review codes held here, and
 * displayStatus prefers the service's own label to the built-in one.
 */
#include "models/support_ticket.h"

namespace zelko {

namespace {

// Matched exactly and case-sensitively, so "Closed" is not the closed code.
const QString answeredCode = QStringLiteral("answered");
const QString closedCode = QStringLiteral("closed");

// Every code the service has used for a ticket that waits for support.
const QStringList inReviewCodes {
    QStringLiteral("در حال برسی"),
    QStringLiteral("in_review"),
    QStringLiteral("dar_hal_barasi"),
    QStringLiteral("open"),
};

} // namespace

SupportTicket SupportTicket::fromJson(const Json &json)
{
    return SupportTicket {
        .id = jsonTextOr(json, "id"),
        .department = jsonTextOr(json, "department"),
        .departmentLabel = jsonTextOr(json, "department_label"),
        .subject = jsonTextOr(json, "subject"),
        .status = jsonTextOr(json, "status"),
        .statusLabel = jsonTextOr(json, "status_label"),
        .canReply = jsonIsTrue(json, "can_reply"),
        .updatedAt = jsonTextOr(json, "updated_at"),
    };
}

QString SupportTicket::statusLabelFor(const QString &status, const QString &languageCode)
{
    // An exact match, so "EN" and "en-US" get the Persian labels, unlike the lower-cased check in
    // the birth-date code.
    const bool english = languageCode == QLatin1String("en");
    if (status == answeredCode)
        return english ? QStringLiteral("Answered") : QStringLiteral("پاسخ داده شده");
    if (status == closedCode)
        return english ? QStringLiteral("Closed") : QStringLiteral("بسته شده");
    if (inReviewCodes.contains(status))
        return english ? QStringLiteral("In review") : QStringLiteral("در حال برسی");
    // An unknown code, the empty code included, comes back unchanged.
    return status;
}

QString SupportTicket::displayStatus(const QString &languageCode) const
{
    // A label of only spaces counts as missing, and a kept label is returned trimmed.
    const QString label = statusLabel.trimmed();
    return label.isEmpty() ? statusLabelFor(status, languageCode) : label;
}

bool SupportTicket::isClosed() const
{
    return status == closedCode;
}

bool SupportTicket::isAnswered() const
{
    return status == answeredCode;
}

bool SupportTicket::isInReview() const
{
    return inReviewCodes.contains(status);
}

} // namespace zelko
