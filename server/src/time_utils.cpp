/*
 * Wall-clock helpers built on system_clock: the current Unix time in seconds or milliseconds, and
 * UTC text formatting through gmtime_r and strftime.
 */
#include "time_utils.h"

#include <chrono>
#include <ctime>

namespace zelko {

std::int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t nowMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string isoUtc(std::int64_t epochSeconds)
{
    const auto seconds = static_cast<std::time_t>(epochSeconds);
    std::tm parts {};
    gmtime_r(&seconds, &parts);
    char buffer[32];
    // The format makes 20 characters for a four-digit year, which fits the 32-byte buffer with its
    // terminating NUL.
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return buffer;
}

std::string nowIso()
{
    return isoUtc(nowSeconds());
}

int currentUtcYear()
{
    const auto seconds = static_cast<std::time_t>(nowSeconds());
    std::tm parts {};
    gmtime_r(&seconds, &parts);
    // tm_year counts years since 1900.
    return parts.tm_year + 1900;
}

} // namespace zelko
