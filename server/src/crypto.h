#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelko {

std::string sha256Hex(std::string_view data);
// `bytes` random bytes from the system's cryptographic generator, as hex.
std::string randomHex(std::size_t bytes);
// A random number in [low, high] from the cryptographic generator.
int randomInt(int low, int high);
bool isHexId(std::string_view text, std::size_t length);

} // namespace zelko
