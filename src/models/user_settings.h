#pragma once

#include "core/json/json.h"
#include "core/utils/birth_date_parts.h"
#include "models/plan_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace zelko {

// The account's settings as the service holds them. Text fields are kept untrimmed, as sent.
struct UserSettings
{
    QString firstName;
    QString lastName;
    QString email;
    QString mobile;
    QString address;
    QString postalCode;
    QString nationalId;
    // The date exactly as the service wrote it; the selects use `birthDateParts`.
    QString birthDate;
    BirthDateParts birthDateParts;
    // Kept but not consulted: the account's language decides the calendar.
    QString birthDateCalendar = QStringLiteral("jalali");
    QString contact;
    QString theme = QStringLiteral("light");
    QString locale = QStringLiteral("fa");
    QString plan = QStringLiteral("basic");
    QString planLabel;
    QString avatarUrl;
    QString initials;
    QList<PlanItem> walletPackages;
    std::optional<Json> wallet;
    std::optional<Json> usage;
    std::optional<Json> quota;

    // The fields a change of avatar or theme replaces without reading the settings again.
    struct Changes
    {
        std::optional<QString> avatarUrl;
        std::optional<QString> theme;
    };

    static UserSettings fromJson(const Json &json);

    // The wallet's own balance label when it has a non-blank one, else the plan's label.
    QString walletBalanceLabel() const;

    UserSettings copyWith(const Changes &changes) const;
};

} // namespace zelko
