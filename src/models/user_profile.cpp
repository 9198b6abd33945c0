/*
 * Reads a session reply into a UserProfile; any missing text field comes back empty.
 */
#include "models/user_profile.h"

namespace zelko {

UserProfile UserProfile::fromJson(const Json &reply)
{
    const Json *nested = jsonObject(reply, "user");
    const Json &user = nested ? *nested : reply;
    UserProfile profile;
    profile.displayName = jsonTextOr(user, "display_name");
    profile.contact = jsonTextOr(user, "contact");
    // Read from `reply` and not from `user`, so a nested user object never supplies it.
    profile.planLabel = jsonTextOr(reply, "plan_label");
    profile.avatarUrl = jsonTextOr(user, "avatar_url");
    return profile;
}

} // namespace zelko
