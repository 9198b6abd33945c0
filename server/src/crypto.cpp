/*
 * Hashing, random values and id checks built on OpenSSL. sha256Hex and randomHex hex-encode a
 * SHA-256 digest or fresh random bytes using lowercase digits. randomInt maps four random bytes
 * onto an inclusive range, and isHexId accepts only lowercase hex of an exact length. A failed
 * OpenSSL call throws std::runtime_error.
 */
#include "crypto.h"

#include <array>
#include <cstdint>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>
#include <vector>

namespace zelko {
namespace {

std::string toHex(const unsigned char *data, std::size_t size)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // The high nibble comes first, so the byte 0x3A becomes "3a".
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0x0F];
    }
    return out;
}

} // namespace

std::string sha256Hex(std::string_view data)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("sha256 failed");
    }
    return toHex(digest.data(), length);
}

std::string randomHex(std::size_t bytes)
{
    // The output is twice as long as the byte count; randomHex(16) gives 32 characters.
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1) {
        throw std::runtime_error("random generator failed");
    }
    return toHex(buffer.data(), buffer.size());
}

int randomInt(int low, int high)
{
    std::uint32_t value = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char *>(&value), sizeof value) != 1) {
        throw std::runtime_error("random generator failed");
    }
    // The range includes both ends. For randomInt(20, 60) the span is 41, value % 41 falls in 0 to
    // 40, and the result falls in 20 to 60.
    const auto span = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<int>(value % span);
}

bool isHexId(std::string_view text, std::size_t length)
{
    if (text.size() != length) {
        return false;
    }
    for (const char c : text) {
        // Uppercase hex digits are rejected, matching the lowercase output of toHex.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace zelko
