#pragma once

#include "core/json/json.h"

#include <QString>

namespace zelko {

// One message of a ticket's conversation.
struct SupportMessage
{
    // "admin" and "system" mark messages from support; anything else was written by the user.
    QString authorType;
    QString body;
    QString createdAt;

    static SupportMessage fromJson(const Json &json);
};

} // namespace zelko
