#pragma once

#include "core/json/json.h"

#include <QString>

namespace zelko {

// One server-sent event: its name ("message" when the block names none) and its decoded data,
// always a JSON object (empty when the block had no data line).
struct SseEvent
{
    QString event;
    Json data = Json::object();
};

} // namespace zelko
