#pragma once

#include <string>
#include <string_view>

namespace zelko {

// Lower-case extension without the dot; empty when the name has none.
std::string fileExtension(std::string_view name);
// The attachment kind the client understands: image, pdf, document, spreadsheet,
// presentation, archive, audio, video, text, code or file.
std::string attachmentKind(std::string_view name);
std::string mimeTypeFor(std::string_view name);
// The last path component without control characters, at most 255 bytes; "file" when empty.
std::string safeDisplayName(std::string_view name);
// PNG, JPEG, GIF, WebP or BMP by their leading bytes.
bool hasImageSignature(std::string_view bytes);
std::string imageExtensionFromBytes(std::string_view bytes);

} // namespace zelko
