#pragma once

#include "options.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace zelko {

struct StreamEvent
{
    std::string name;
    nlohmann::json data;
};

// The bytes of one event, as the pieces to write one after another. Well-formed
// frames are one piece; the framing faults split them or add lines a reader must skip.
std::vector<std::string> frameEvent(const StreamEvent &event, const FaultOptions &faults);

// An event whose data is not valid UTF-8.
std::string malformedUtf8Frame(const FaultOptions &faults);

} // namespace zelko
