#pragma once

#include <QImage>
#include <QPoint>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace zelko::testing {

// The first pixel where what a window shows differs from a fresh paint of it by more than the shade
// or two that antialiased edges painted in pieces may differ by: a line of text, a border or a
// corner painted stale differs by far more.
inline std::optional<QPoint> firstStalePixel(const QImage &shown, const QImage &fresh)
{
    const QImage a = shown.convertToFormat(QImage::Format_RGB32);
    const QImage b = fresh.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        const auto *left = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *right = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int apart = std::max({ std::abs(qRed(left[x]) - qRed(right[x])),
                std::abs(qGreen(left[x]) - qGreen(right[x])), std::abs(qBlue(left[x]) - qBlue(right[x])) });
            if (apart > 8)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

} // namespace zelko::testing
