/*
 * Builds what the server shows of an account from a users row: a display name that falls back to
 * the mobile number, initials from the first letter of each name, the avatar URL, and the JSON
 * user object that combines these with the plan and its label for the row's locale.
 */
#include "account_json.h"

#include "plans.h"
#include "text_utils.h"

namespace zelko {
namespace {

// Takes the first UTF-8 character by extending over continuation bytes (those of the form
// 10xxxxxx), so a multi-byte letter is never cut; only a one-byte character goes through toupper,
// e.g. "ali" gives "A" while a two-byte Persian letter comes back unchanged.
std::string firstCharacter(const std::string &text)
{
    if (text.empty()) {
        return {};
    }
    std::size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        ++length;
    }
    auto first = text.substr(0, length);
    if (first.size() == 1) {
        first[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
    }
    return first;
}

} // namespace

std::string displayName(const SqlRow &user)
{
    // Both names are trimmed together, so when first_name and last_name are empty or only spaces
    // the mobile number is the name shown.
    const auto full = trim(user.text("first_name") + " " + user.text("last_name"));
    return full.empty() ? user.text("mobile") : full;
}

std::string initials(const SqlRow &user)
{
    const auto first = firstCharacter(trim(user.text("first_name")));
    const auto last = firstCharacter(trim(user.text("last_name")));
    return first + last;
}

std::string avatarUrl(const SqlRow &user)
{
    if (user.isNull("avatar_id")) {
        return {};
    }
    // A NULL avatar_id gives "" so the client can tell there is no picture.
    return "/api/avatar.php?id=" + user.text("avatar_id");
}

nlohmann::json userJson(const SqlRow &user)
{
    return {
        { "id", user.text("id") },
        { "display_name", displayName(user) },
        { "contact", user.text("mobile") },
        { "mobile", user.text("mobile") },
        { "avatar_url", avatarUrl(user) },
        { "plan", user.text("plan") },
        { "plan_label", planLabel(user.text("plan"), user.text("locale")) },
    };
}

} // namespace zelko
