/*
 * Turns a typed mobile number into the 11-digit 09 form, or nullopt. Separators are dropped, a
 * country-code prefix is rewritten to the trunk 0, and then the length and prefix are checked.
 */
#include "mobile_number.h"

#include "text_utils.h"

namespace zelko {

std::optional<std::string> normalizeMobile(std::string_view typed)
{
    const auto ascii = toAsciiDigits(trim(typed));
    std::string digits;
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        const char c = ascii[i];
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c == '+' && i == 0) {
            digits += '+';
        } else if (c != ' ' && c != '-' && c != '(' && c != ')') {
            return std::nullopt;
        }
    }
    // The country code, in any of its forms, becomes the national trunk prefix 0.
    const auto national
        = [&digits](std::size_t countryCodeLength) { digits = std::string(1, '0').append(digits, countryCodeLength); };
    // Example: "+98 912-345-6789" keeps "+989123456789", loses its three-character "+98" and
    // becomes "09123456789".
    if (digits.starts_with("+98")) {
        national(3);
    } else if (digits.starts_with("0098")) {
        national(4);
    } else if (digits.starts_with("98") && digits.size() == 12) {
        national(2);
    } else if (digits.starts_with("9") && digits.size() == 10) {
        national(0);
    }
    // A '+' that no +98 prefix consumed is still in the string and fails the digit check here.
    if (digits.size() != 11 || !digits.starts_with("09")
        || digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return digits;
}

} // namespace zelko
