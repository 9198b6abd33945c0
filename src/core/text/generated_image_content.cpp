/*
 * Reads an assistant message as a generated-image payload. The trimmed text must start with a
 * brace, nest no deeper than maximumNesting, and parse as a JSON object; the usable entries of its
 * "images" array and its prompt are then returned. Any failure gives the empty reading. A marked
 * object without usable entries gives the prompt alone, which isGeneratedImage does not count.
 */
#include "core/text/generated_image_content.h"

#include "core/text/ecma_string.h"

namespace zelko {

namespace {

// Whether no value in the JSON text is nested deeper than the limit (strings are skipped).
bool nestingWithin(QByteArrayView json, int limit)
{
    // Only brackets outside strings count, and an escaped quote keeps a string open. E.g.
    // {"a":"[["} reaches a depth of 1.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : json) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // Stops at the first bracket past the limit, so such text never reaches the parser.
            if (++depth > limit)
                return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

} // namespace

GeneratedImageEntry GeneratedImageEntry::fromJson(const Json &json)
{
    return { jsonTextOr(json, "b64_json"), jsonTextOr(json, "url") };
}

std::optional<GeneratedImageEntry> ParsedGeneratedImage::primaryImage() const
{
    if (images.isEmpty())
        return std::nullopt;
    for (const GeneratedImageEntry &entry : images) {
        if (entry.isUsable())
            return entry;
    }
    // When no entry is usable, the first one is still returned.
    return images.first();
}

ParsedGeneratedImage GeneratedImageContent::parse(const QString &text)
{
    const QStringView trimmed = ecma::trimmed(text);
    if (!trimmed.startsWith(u'{'))
        return {};
    // The depth check runs on the same UTF-8 bytes that the parser gets.
    const QByteArray utf8 = trimmed.toUtf8();
    if (!nestingWithin(utf8, maximumNesting))
        return {};
    Json json;
    try {
        json = parseJson(utf8);
    } catch (const Json::exception &) {
        return {};
    }
    if (!json.is_object())
        return {};

    QList<GeneratedImageEntry> entries;
    if (const Json *images = jsonArray(json, "images")) {
        for (const Json &element : *images) {
            if (!element.is_object())
                continue;
            GeneratedImageEntry entry = GeneratedImageEntry::fromJson(element);
            if (entry.isUsable())
                entries.append(std::move(entry));
        }
    }
    // A text "prompt" wins; otherwise "revised_prompt" is used.
    const auto prompt = [&json] { return jsonText(json, "prompt").value_or(jsonTextOr(json, "revised_prompt")); };
    if (!entries.isEmpty())
        return { prompt(), entries };
    if (jsonText(json, typeKey) == QLatin1String(typeValue))
        return { prompt(), {} };
    return {};
}

bool GeneratedImageContent::isGeneratedImage(const QString &text)
{
    return !parse(text).images.isEmpty();
}

} // namespace zelko
