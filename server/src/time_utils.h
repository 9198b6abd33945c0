#pragma once

#include <cstdint>
#include <string>

namespace zelko {

std::int64_t nowSeconds();
std::int64_t nowMillis();
// UTC, as 2024-03-05T14:30:00Z.
std::string isoUtc(std::int64_t epochSeconds);
std::string nowIso();
int currentUtcYear();

} // namespace zelko
