/*
 * Draws a repeatable square picture for a prompt and encodes it as a PNG. Every random choice
 * comes from the sha256Hex string of the prompt, so the same prompt and size give the same bytes.
 * drawPromptImage paints a diagonal gradient, five translucent circles and a light band into an
 * RGB buffer. encodePng turns that buffer into an 8-bit RGB PNG with one compressed IDAT chunk.
 */
#include "png_image.h"

#include "crypto.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace zelko {
namespace {

struct Rgb
{
    double r = 0;
    double g = 0;
    double b = 0;
};

Rgb mix(const Rgb &a, const Rgb &b, double t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

// A vivid colour from a hue in [0, 1).
Rgb hueColor(double hue, double lightness)
{
    // Each channel is a triangle wave over hue*6, clamped to [0,1] and scaled to 40..240 at
    // lightness 1. Example: hue 0 gives red 240, with green and blue at 40.
    const auto channel = [&](double shift) {
        const double x = std::fabs(std::fmod(hue * 6.0 + shift, 6.0) - 3.0) - 1.0;
        return std::clamp(x, 0.0, 1.0) * 200.0 * lightness + 40.0;
    };
    return { channel(0.0), channel(4.0), channel(2.0) };
}

class Seed
{
public:
    explicit Seed(std::string_view text)
        : _hex(sha256Hex(text))
    { }
    // A number in [0, 1) from the next byte of the hash.
    double next()
    {
        // Reads two hex characters, one byte, at a position that wraps at 64; drawPromptImage
        // takes 29 values.
        const auto byte = std::stoi(_hex.substr(_pos % 64, 2), nullptr, 16);
        _pos += 2;
        return byte / 256.0;
    }

private:
    std::string _hex;
    std::size_t _pos = 0;
};

void appendBigEndian(std::string &out, std::uint32_t value)
{
    out += static_cast<char>((value >> 24) & 0xFF);
    out += static_cast<char>((value >> 16) & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

void appendChunk(std::string &png, std::string_view type, const std::string &data)
{
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type) + data;
    png += body;
    // The CRC covers the chunk type and data but not the length, as PNG requires.
    const auto crc = crc32(0L, reinterpret_cast<const Bytef *>(body.data()), static_cast<uInt>(body.size()));
    appendBigEndian(png, static_cast<std::uint32_t>(crc));
}

std::string encodePng(const std::vector<std::uint8_t> &rgb, int width, int height)
{
    std::string raw;
    raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) * 3 + 1));
    for (int y = 0; y < height; ++y) {
        // Filter type 0 comes before every row, so the bytes are stored unfiltered.
        raw += '\0';
        const auto *row = rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
        raw.append(reinterpret_cast<const char *>(row), static_cast<std::size_t>(width) * 3);
    }
    // compressBound gives the worst-case size; the string is then cut to the size compress2
    // reports.
    uLongf compressedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string compressed(compressedSize, '\0');
    if (compress2(reinterpret_cast<Bytef *>(compressed.data()), &compressedSize,
            reinterpret_cast<const Bytef *>(raw.data()), static_cast<uLong>(raw.size()), 6)
        != Z_OK) {
        throw std::runtime_error("PNG compression failed");
    }
    compressed.resize(compressedSize);

    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header += '\x08'; // bit depth
    header += '\x02'; // colour type: RGB
    // Compression, filter and interlace methods, all 0, complete the 13-byte header.
    header += std::string(3, '\0');

    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", compressed);
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace

std::string drawPromptImage(std::string_view prompt, int size)
{
    Seed seed(prompt);
    const double baseHue = seed.next();
    const Rgb top = hueColor(baseHue, 0.9);
    // The second hue sits 0.35 to 0.65 away from the first around the circle, so the two ends of
    // the gradient differ.
    const Rgb bottom = hueColor(std::fmod(baseHue + 0.35 + seed.next() * 0.3, 1.0), 0.6);

    struct Circle
    {
        double x, y, radius;
        Rgb color;
        double alpha;
    };
    std::array<Circle, 5> circles {};
    for (auto &c : circles) {
        // Each circle's centre can fall anywhere in the square, with a radius of 8% to 30% of size
        // and an opacity of 0.35 to 0.75.
        c = { seed.next() * size, seed.next() * size, (0.08 + seed.next() * 0.22) * size, hueColor(seed.next(), 1.0),
            0.35 + seed.next() * 0.4 };
    }
    const double bandAngle = seed.next() * 3.14159;
    const double bandOffset = (seed.next() - 0.5) * size * 0.5;
    const Rgb bandColor { 250, 250, 250 };

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 3);
    const double cx = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // t runs from 0 at the top-left pixel towards 1 at the bottom-right, so the gradient
            // is diagonal.
            Rgb color = mix(top, bottom, (static_cast<double>(x) + y) / (2.0 * size));
            for (const auto &c : circles) {
                const double d = std::hypot(x - c.x, y - c.y);
                if (d < c.radius) {
                    // Softens the rim over two pixels: a pixel 1 pixel inside the radius gets half
                    // of the circle's opacity.
                    const double edge = std::clamp((c.radius - d) / 2.0, 0.0, 1.0);
                    color = mix(color, c.color, c.alpha * edge);
                }
            }
            // This is the signed distance of the pixel from a line through the centre at
            // bandAngle. Pixels within 3% of size of the offset line are lightened, giving a band
            // about 31 pixels wide at size 512.
            const double along = (x - cx) * std::sin(bandAngle) - (y - cx) * std::cos(bandAngle);
            if (std::fabs(along - bandOffset) < size * 0.03) {
                color = mix(color, bandColor, 0.45);
            }
            auto *px
                = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x))
                    * 3];
            px[0] = static_cast<std::uint8_t>(std::clamp(color.r, 0.0, 255.0));
            px[1] = static_cast<std::uint8_t>(std::clamp(color.g, 0.0, 255.0));
            px[2] = static_cast<std::uint8_t>(std::clamp(color.b, 0.0, 255.0));
        }
    }
    return encodePng(pixels, size, size);
}

} // namespace zelko
