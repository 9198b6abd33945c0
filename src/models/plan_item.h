#pragma once

#include "core/json/json.h"

#include <QString>

namespace zelko {

// A wallet package or plan the account can buy.
struct PlanItem
{
    QString id;
    QString name;
    // Whole tomans; 0 when the service sends anything but a plain decimal integer.
    qint64 amountToman = 0;
    // Only an explicit false withholds a package.
    bool purchasable = true;
    // Only an explicit true highlights a package.
    bool featured = false;
    qint64 estimatedConversations = 0;

    static PlanItem fromJson(const Json &json);
};

} // namespace zelko
