/*
 * Declares the padded Base64 encoder.
 */
#pragma once

#include <string>
#include <string_view>

namespace zelko {

std::string base64Encode(std::string_view data);

} // namespace zelko
