#pragma once

#include <QString>

namespace zelko {

// The text shown in place of the reply when the plan's chat quota is used up.
class PlanQuotaHelper
{
public:
    // The quota text, with zero-width non-joiners (U+200C) inside its compound words.
    static QString quotaText();

    // The service's own message when it has one worth showing; the quota text when the message is
    // blank or only the generic connection complaint.
    static QString resolveLimitMessage(const QString &message);
};

} // namespace zelko
