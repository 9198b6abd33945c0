/*
 * Turns the service's settings reply into UserSettings, derives the balance label, and makes
 * copies with changed avatar or theme. Text fields fall back to empty or to the struct's defaults.
 * Birth-date parts come from their own object when the reply has one. Wallet, usage and quota stay
 * raw JSON, kept only when they are objects.
 */
#include "models/user_settings.h"

#include "core/utils/profile_birth_date.h"

namespace zelko {

namespace {

// `plans` stands in only when `wallet_packages` is absent or null, so a malformed
// `wallet_packages` is never papered over with another list.
QList<PlanItem> readPackages(const Json &json)
{
    const Json *packages = jsonMember(json, "wallet_packages");
    if (!packages || packages->is_null())
        packages = jsonMember(json, "plans");
    QList<PlanItem> items;
    // A list that is missing or not an array gives an empty list, never an error.
    if (!packages || !packages->is_array())
        return items;
    for (const Json &element : *packages) {
        // Elements that are not objects are skipped, so the list can be shorter than the array.
        if (element.is_object())
            items.append(PlanItem::fromJson(element));
    }
    return items;
}

// Gives a copy of the object under `key`, or nullopt when jsonObject finds no object there.
std::optional<Json> objectOrAbsent(const Json &json, std::string_view key)
{
    const Json *object = jsonObject(json, key);
    return object ? std::optional<Json>(*object) : std::nullopt;
}

} // namespace

UserSettings UserSettings::fromJson(const Json &json)
{
    UserSettings settings;
    settings.walletPackages = readPackages(json);
    settings.firstName = jsonTextOr(json, "first_name");
    settings.lastName = jsonTextOr(json, "last_name");
    settings.email = jsonTextOr(json, "email");
    settings.mobile = jsonTextOr(json, "mobile");
    settings.address = jsonTextOr(json, "address");
    settings.postalCode = jsonTextOr(json, "postal_code");
    settings.nationalId = jsonTextOr(json, "national_id");
    settings.birthDate = jsonTextOr(json, "birth_date");
    // The member's own initializer is passed as the fallback, so an absent key keeps "jalali"; the
    // same holds for theme, locale and plan below.
    settings.birthDateCalendar = jsonTextOr(json, "birth_date_calendar", settings.birthDateCalendar);
    settings.contact = jsonTextOr(json, "contact");
    settings.theme = jsonTextOr(json, "theme", settings.theme);
    settings.locale = jsonTextOr(json, "locale", settings.locale);
    settings.plan = jsonTextOr(json, "plan", settings.plan);
    settings.planLabel = jsonTextOr(json, "plan_label");
    settings.avatarUrl = jsonTextOr(json, "avatar_url");
    settings.initials = jsonTextOr(json, "initials");
    // This must follow the birthDate read above: without a "birth_date_parts" object, the parts
    // are parsed from that string.
    const Json *parts = jsonObject(json, "birth_date_parts");
    settings.birthDateParts
        = parts ? BirthDateParts::fromJson(*parts) : ProfileBirthDate::parseBirthDateString(settings.birthDate);
    settings.wallet = objectOrAbsent(json, "wallet");
    settings.usage = objectOrAbsent(json, "usage");
    settings.quota = objectOrAbsent(json, "quota");
    return settings;
}

QString UserSettings::walletBalanceLabel() const
{
    if (wallet) {
        // Trimmed so that a label of only spaces falls through to planLabel, which may itself be
        // empty.
        const QString balance = jsonTextOr(*wallet, "balance_label").trimmed();
        if (!balance.isEmpty())
            return balance;
    }
    return planLabel;
}

UserSettings UserSettings::copyWith(const Changes &changes) const
{
    // Every field not named in Changes is copied unchanged; a nullopt change keeps the current
    // value.
    UserSettings copy = *this;
    copy.avatarUrl = changes.avatarUrl.value_or(avatarUrl);
    copy.theme = changes.theme.value_or(theme);
    return copy;
}

} // namespace zelko
