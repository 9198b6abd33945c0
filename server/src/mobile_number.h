#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelko {

// An Iranian mobile number in its canonical 09xxxxxxxxx form. Accepts the +98,
// 0098 and 98 prefixes, a bare 9xxxxxxxxx, Persian or Arabic-Indic digits and
// blanks, dashes or brackets between digit groups.
std::optional<std::string> normalizeMobile(std::string_view typed);

} // namespace zelko
