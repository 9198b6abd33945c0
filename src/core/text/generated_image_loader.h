#pragma once

#include "core/text/generated_image_content.h"
#include "core/text/image_download.h"

#include <QByteArray>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace zelko {

// The bytes of generated images: decoded from the Base64 a payload carries, or fetched from the
// service with the user's token, and kept in a process-wide cache so an image is drawn again
// (scrolling, redraws, downloads) without decoding or fetching. The cache is bounded: the images
// used longest ago make way, and one that went is decoded or fetched again when next asked for.
// Only bytes that are a PNG, JPEG or WebP image are ever kept; everything that fails gives none
// and is tried again on the next call. Two loads of the same image at once both run; the later one
// stores the same bytes again.
class GeneratedImageLoader
{
public:
    // What the cached images may weigh together, their keys included.
    static constexpr qsizetype cacheCapacityBytes = qsizetype(32) * 1024 * 1024;

    // The cached bytes for the entry; never starts a load.
    static std::optional<QByteArray> cachedBytes(const GeneratedImageEntry &entry);
    // Never fails: an image that cannot be had is none.
    static QCoro::Task<std::optional<QByteArray>> loadBytes(GeneratedImageEntry entry);
    // "jpg", "webp" or "png", for file names.
    static QString extensionFromBytes(const QByteArray &bytes);

    static QString _cacheKey(const GeneratedImageEntry &entry);
    static QString _normalizeBase64(const QString &text);
    static bool _looksLikeImage(const QByteArray &bytes);

    // Shorter limits for tests of the fetch.
    static void setDownloadLimitsForTesting(ImageDownload::Limits limits);
};

} // namespace zelko
