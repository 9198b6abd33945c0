#pragma once

#include "core/json/json.h"

#include <QString>
#include <QStringList>

namespace zelko {

// A support ticket as listed by the service. A default-constructed ticket is the empty ticket that
// stands in where the service sends none.
struct SupportTicket
{
    QString id;
    // The department's key; `departmentLabel` is what users read.
    QString department;
    QString departmentLabel;
    QString subject;
    // A status code, compared exactly; see statusLabelFor.
    QString status;
    // The service's own wording of the status, preferred when it is not blank.
    QString statusLabel;
    bool canReply = false;
    QString updatedAt;

    static SupportTicket fromJson(const Json &json);

    // The label of a known status code in English (code exactly "en") or Persian; an unknown code
    // is shown as it is.
    static QString statusLabelFor(const QString &status, const QString &languageCode);

    QString displayStatus(const QString &languageCode) const;

    bool isClosed() const;
    bool isAnswered() const;
    // Waiting for support; an open ticket counts too.
    bool isInReview() const;
};

} // namespace zelko
