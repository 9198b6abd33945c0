/*
 * Builds an account's JSON settings document from its user row and a count of its recent prompts.
 * settingsJson puts together the profile, plan, wallet and quota fields, then merges in what
 * birthDateFields returns. birthDateFields shows the stored ISO date in the Jalali calendar for
 * every locale except "en".
 */
#include "settings_json.h"

#include "account_json.h"
#include "calendar.h"
#include "plans.h"
#include "service_context.h"
#include "time_utils.h"

#include <cstdio>

namespace zelko {
namespace {

// When the stored date does not parse, the three birth-date fields come back empty but the
// calendar name is still set, so a client always gets the same keys.
nlohmann::json birthDateFields(const std::string &stored, const std::string &locale)
{
    const bool jalali = locale != "en";
    const auto gregorian = parseIsoDate(stored);
    if (!gregorian) {
        return { { "birth_date", "" }, { "birth_date_parts", { { "year", "" }, { "month", "" }, { "day", "" } } },
            { "birth_date_calendar", jalali ? "jalali" : "gregorian" } };
    }
    const auto date = jalali ? gregorianToJalali(*gregorian) : *gregorian;
    char text[16];
    // The Jalali form uses slashes and the Gregorian form uses dashes. For example, year 1370,
    // month 5, day 3 becomes "1370/05/03" or "1370-05-03". Sixteen bytes hold either form.
    std::snprintf(text, sizeof text, jalali ? "%04d/%02d/%02d" : "%04d-%02d-%02d", date.year, date.month, date.day);
    return { { "birth_date", text },
        { "birth_date_parts",
            { { "year", std::to_string(date.year) }, { "month", std::to_string(date.month) },
                { "day", std::to_string(date.day) } } },
        { "birth_date_calendar", jalali ? "jalali" : "gregorian" } };
}

} // namespace

nlohmann::json settingsJson(ServiceContext &ctx, const SqlRow &user)
{
    const auto locale = user.text("locale");
    const auto plan = user.text("plan");
    const auto balance = user.integer("wallet_balance");
    // This is a sliding window of the last 3600 seconds, not a clock hour. No row gives a count of
    // 0.
    const auto used = ctx.db.queryOne("SELECT COUNT(*) AS n FROM prompts WHERE user_id = ? AND created_at > ?",
        { user.integer("id"), nowSeconds() - 3600 });
    // Only the basic plan has an hourly limit. Every other plan reports 0, under both usage and
    // quota.
    const auto limit = plan == "basic" ? ctx.options.basicHourlyQuota : 0;
    nlohmann::json settings = {
        { "ok", true },
        { "first_name", user.text("first_name") },
        { "last_name", user.text("last_name") },
        { "email", user.text("email") },
        { "mobile", user.text("mobile") },
        { "address", user.text("address") },
        { "postal_code", user.text("postal_code") },
        { "national_id", user.text("national_id") },
        { "contact", user.text("mobile") },
        { "theme", user.text("theme") },
        { "locale", locale },
        { "plan", plan },
        { "plan_label", planLabel(plan, locale) },
        { "avatar_url", avatarUrl(user) },
        { "initials", initials(user) },
        { "wallet_packages", walletPackagesJson(locale) },
        { "wallet",
            { { "balance", balance }, { "balance_label", formatToman(balance, locale) },
                { "image_cost", imageCostToman } } },
        { "usage", { { "used", used ? used->integer("n") : 0 }, { "limit", limit }, { "window", "hour" } } },
        { "quota", { { "limit", limit }, { "window_seconds", 3600 } } },
    };
    // update overwrites keys that match, so the birth-date fields are merged last.
    settings.update(birthDateFields(user.text("birth_date"), locale));
    return settings;
}

} // namespace zelko
