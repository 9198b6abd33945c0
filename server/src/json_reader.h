#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

namespace zelko {

// Copying and printing a value recurse once per level of nesting, so text that nests lists and
// objects deeper than this is refused as not JSON rather than left to exhaust the stack.
inline constexpr int maxJsonDepth = 512;

// The value of JSON text from outside (a request body, or a stored prompt that came in as one); a
// discarded value when the text is not JSON or nests deeper than maxJsonDepth.
nlohmann::json readJson(std::string_view text);

} // namespace zelko
