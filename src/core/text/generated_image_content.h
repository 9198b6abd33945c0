#pragma once

#include "core/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace zelko {

// One generated image: inline Base64 (possibly a data URL) or an address on the service.
struct GeneratedImageEntry
{
    QString b64Json;
    QString url;

    // An entry needs at least one way to get its bytes.
    bool isUsable() const { return !b64Json.isEmpty() || !url.isEmpty(); }

    static GeneratedImageEntry fromJson(const Json &json);
};

// The reading of a generated-image payload; the empty reading for any other text.
struct ParsedGeneratedImage
{
    QString prompt;
    QList<GeneratedImageEntry> images;

    // The image to show and download.
    std::optional<GeneratedImageEntry> primaryImage() const;
};

// An assistant message whose content is a JSON object with a usable "images" list is a
// generated-image payload rather than Markdown. Recognition rests on the images, not on the
// "__zelko_type" marker: a marked payload without usable images is read but does not count.
class GeneratedImageContent
{
public:
    static constexpr const char *typeKey = "__zelko_type";
    static constexpr const char *typeValue = "generated_image";
    // Text nested deeper is no payload. The JSON library copies nested values recursively when an
    // object grows, so a text nested tens of thousands deep would exhaust the stack; no payload
    // comes near this depth.
    static constexpr int maximumNesting = 512;

    static ParsedGeneratedImage parse(const QString &text);
    static bool isGeneratedImage(const QString &text);
};

} // namespace zelko
