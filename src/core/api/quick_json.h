#pragma once

#include "core/json/json.h"

#include <QByteArrayView>

#include <optional>
#include <string_view>

namespace zelko {

// Reads plain, well-formed JSON (the data of nearly every streamed event) several times faster than
// the general parser, giving exactly the value the general parser gives. Anything it is not sure of
// (malformed text, unusual numbers, lone surrogates, a byte order mark, deep nesting) gives nullopt,
// and the caller asks the general parser, which has the last word. `utf8` must be valid UTF-8.
std::optional<Json> parseJsonQuickly(std::string_view utf8);

// Parses a body exactly as parseJson does, with the same value and the same errors, through the
// quick reader when the body is well-formed UTF-8 it is sure of: a long list of messages then reads
// in a third of the time.
Json parseJsonBody(QByteArrayView utf8);

} // namespace zelko
