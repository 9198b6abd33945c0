/*
 * Reduces the application state to the sidebar's snapshot, taking each account field from the
 * settings or the profile in a fixed order, with language-dependent fallbacks for the name and
 * initial. The hash covers the same fields the defaulted equality compares. The two lists are
 * hashed by pointer, matching shared_ptr equality, and the optional conversation id is hashed as
 * its presence plus its value.
 */
#include "providers/sidebar_view_data.h"

#include "core/content/app_strings.h"
#include "core/utils/decimal_integer.h"

#include <QHashFunctions>

namespace zelko {

namespace {

// The product's name as written in Persian; its last word gives the initial of an unnamed user.
const QString persianProductName = QStringLiteral("هوش مصنوعی زلکو");

QString userFallback(const QString &languageCode)
{
    // AppStrings::pick chooses between the English word and the Persian one by language code.
    return AppStrings::pick(languageCode, QStringLiteral("User"), QStringLiteral("کاربر"));
}

QString fallbackInitial(const QString &languageCode)
{
    if (AppStrings::isEn(languageCode))
        return QStringLiteral("U");
    // section with index -1 takes the last space-separated word of the name, and left(1) takes
    // that word's first character.
    return persianProductName.section(QLatin1Char(' '), -1).left(1);
}

// The first character, a surrogate pair kept whole.
QString firstCharacter(const QString &text)
{
    // A character outside the basic plane takes two UTF-16 units, so a leading high surrogate
    // takes two; for "A" the size is 1 and one unit is taken.
    return text.left(text.size() > 1 && text.at(0).isHighSurrogate() ? 2 : 1);
}

// A number of the usage object: an integer, or a text that reads as a whole decimal number; 0 otherwise.
qint64 usageNumber(const std::optional<UserSettings> &settings, std::string_view key)
{
    if (!settings || !settings->usage)
        return 0;
    const std::optional<QString> text = jsonText(*settings->usage, key);
    if (!text)
        return 0;
    // Surrounding spaces are trimmed, so " 42 " gives 42, while text such as "abc" reads as
    // nothing and gives 0.
    return readDecimalInteger(QStringView(*text).trimmed()).value_or(0);
}

} // namespace

SidebarViewData SidebarViewData::from(const AppState &state)
{
    const QString language = state.languageCode();
    const std::optional<UserProfile> &profile = state.profile();
    const std::optional<UserSettings> &settings = state.settings();

    SidebarViewData data;
    data.conversations = state.conversations();
    data.folders = state.folders();
    data.activeConversationId = state.activeConversationId();
    data.locale = state.locale();
    data.isSending = state.isSending();
    // The name prefers the profile, while the plan label, contact and avatar below prefer the
    // settings. A profile with an empty name still wins here, and the initial then falls through
    // to the product-name fallback.
    data.displayName = profile ? profile->displayName : settings ? settings->firstName : userFallback(language);
    data.planLabel = settings ? settings->walletBalanceLabel() : profile ? profile->planLabel : QString();
    data.contact = settings ? settings->contact : profile ? profile->contact : QString();
    // Initials come from the settings when they are non-empty, else from the first character of
    // the display name, else from the language fallback.
    if (settings && !settings->initials.isEmpty())
        data.initials = settings->initials;
    else if (!data.displayName.isEmpty())
        data.initials = firstCharacter(data.displayName);
    else
        data.initials = fallbackInitial(language);
    data.avatarUrl = settings ? settings->avatarUrl : profile ? profile->avatarUrl : QString();
    data.used = usageNumber(settings, "used");
    data.limit = usageNumber(settings, "limit");
    return data;
}

size_t qHash(const SidebarViewData &data, size_t seed)
{
    // Every field of the equality goes into the hash, so equal snapshots always hash alike.
    return qHashMulti(seed, data.conversations.get(), data.folders.get(), data.activeConversationId.has_value(),
        data.activeConversationId.value_or(QString()), data.locale, data.isSending, data.displayName, data.contact,
        data.planLabel, data.initials, data.avatarUrl, data.used, data.limit);
}

} // namespace zelko
