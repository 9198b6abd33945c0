/*
 * Turns a generated-image entry into image bytes. Inline Base64 is normalized, decoded and checked
 * for a PNG, JPEG or WebP signature; without it, the entry's address is resolved and downloaded
 * with the stored token. Both routes share one cache, keyed by "b64:" plus the normalized Base64
 * or by the resolved address, and cachedBytes and loadBytes build the same keys. Inline data takes
 * precedence over an address.
 */
#include "core/text/generated_image_loader.h"

#include "config/api_config.h"
#include "core/storage/byte_cache.h"
#include "core/storage/token_storage.h"
#include "core/text/ecma_regex.h"
#include "core/text/ecma_string.h"

namespace zelko {

namespace {

ByteCache &cache()
{
    // Built on first use; the language makes that first construction thread-safe.
    static ByteCache bytesByKey(GeneratedImageLoader::cacheCapacityBytes);
    return bytesByKey;
}

ImageDownload::Limits &downloadLimits()
{
    // Holds the defaults until a test replaces them; every later download reads the current value.
    static ImageDownload::Limits limits;
    return limits;
}

const EcmaRegex &whiteSpaceRun()
{
    static const EcmaRegex regex(uR"(\s+)");
    return regex;
}

bool startsWith(const QByteArray &bytes, QByteArrayView prefix, qsizetype at = 0)
{
    // The prefix is compared at offset `at` only when the bytes reach that far.
    return bytes.size() >= at + prefix.size() && QByteArrayView(bytes).sliced(at, prefix.size()) == prefix;
}

// Standard Base64, padded or not. A last group of one character encodes no whole byte: the text is
// broken, although Qt would drop the character silently.
std::optional<QByteArray> decodeBase64(const QString &text)
{
    const QByteArray ascii = text.toUtf8();
    // A length of 1 modulo 4 leaves a last character that carries only 6 bits. E.g. 5 characters
    // decode to 3 whole bytes plus a stray character, so the text is refused.
    if (ascii.size() % 4 == 1)
        return std::nullopt;
    auto decoded
        = QByteArray::fromBase64Encoding(ascii, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

} // namespace

QString GeneratedImageLoader::_normalizeBase64(const QString &text)
{
    QString trimmed = ecma::trimmed(text).toString();
    const qsizetype comma = trimmed.indexOf(u',');
    // For a data URL such as "data:image/png;base64,..." only what follows the first comma is
    // kept; a comma without the "data:" prefix leaves the text alone.
    if (trimmed.startsWith(QLatin1String("data:")) && comma >= 0)
        trimmed = trimmed.mid(comma + 1);
    // Removes every run of ECMAScript white space, line breaks in wrapped Base64 included; the
    // QString becomes a Subject here.
    return whiteSpaceRun().replaceAll(trimmed, u"");
}

QString GeneratedImageLoader::_cacheKey(const GeneratedImageEntry &entry)
{
    const QString base64 = _normalizeBase64(entry.b64Json);
    // Inline data decides the key first, in the same order that loadBytes tries the two sources.
    if (!base64.isEmpty())
        return QStringLiteral("b64:") + base64;
    return ApiConfig::resolveAssetUrl(entry.url);
}

bool GeneratedImageLoader::_looksLikeImage(const QByteArray &bytes)
{
    // 12 bytes is what the WebP test reads: "RIFF", four size bytes, then "WEBP" at offset 8.
    if (bytes.size() < 12)
        return false;
    return startsWith(bytes, "\x89PNG") || startsWith(bytes, "\xFF\xD8\xFF")
        || (startsWith(bytes, "RIFF") && startsWith(bytes, "WEBP", 8));
}

QString GeneratedImageLoader::extensionFromBytes(const QByteArray &bytes)
{
    // Only signatures are looked at: any bytes starting with "RIFF" give webp, and everything that
    // is neither JPEG nor RIFF gives png.
    if (bytes.size() > 2 && startsWith(bytes, "\xFF\xD8\xFF"))
        return QStringLiteral("jpg");
    if (bytes.size() > 11 && startsWith(bytes, "RIFF"))
        return QStringLiteral("webp");
    return QStringLiteral("png");
}

std::optional<QByteArray> GeneratedImageLoader::cachedBytes(const GeneratedImageEntry &entry)
{
    const QString key = _cacheKey(entry);
    if (key.isEmpty())
        return std::nullopt;
    return cache().find(key);
}

QCoro::Task<std::optional<QByteArray>> GeneratedImageLoader::loadBytes(GeneratedImageEntry entry)
{
    // A hit returns at once, with no decoding or fetching.
    if (std::optional<QByteArray> cached = cachedBytes(entry))
        co_return cached;

    const QString base64 = _normalizeBase64(entry.b64Json);
    if (!base64.isEmpty()) {
        // A broken inline image is not looked for at its address.
        std::optional<QByteArray> decoded = decodeBase64(base64);
        if (!decoded || !_looksLikeImage(*decoded))
            co_return std::nullopt;
        cache().insert(QStringLiteral("b64:") + base64, *decoded);
        co_return decoded;
    }

    const QString address = ApiConfig::resolveAssetUrl(entry.url);
    if (address.isEmpty())
        co_return std::nullopt;
    const QUrl url(address);
    if (!url.isValid())
        co_return std::nullopt;
    // The token is read again for each download; without one an empty token is passed on.
    const QString token = (co_await TokenStorage().readToken()).value_or(QString());
    std::optional<QByteArray> bytes = co_await ImageDownload::get(url, token, downloadLimits());
    // Empty or non-image bodies are not cached, so the next call fetches again.
    if (!bytes || bytes->isEmpty() || !_looksLikeImage(*bytes))
        co_return std::nullopt;
    cache().insert(address, *bytes);
    co_return bytes;
}

void GeneratedImageLoader::setDownloadLimitsForTesting(ImageDownload::Limits limits)
{
    downloadLimits() = limits;
}

} // namespace zelko
