/*
 * Classifies uploads by name and by content. The extension after the last dot picks an attachment
 * kind and a MIME type from fixed tables. Display names are cleaned of paths and control bytes,
 * and image types are recognized from their leading bytes.
 */
#include "file_types.h"

#include "text_utils.h"

#include <map>
#include <set>

namespace zelko {

std::string fileExtension(std::string_view name)
{
    // Only the last dot counts: archive.tar.gz gives gz, "report." gives an empty string, and
    // .bashrc gives bashrc.
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot + 1 >= name.size()) {
        return {};
    }
    return toLowerAscii(name.substr(dot + 1));
}

std::string attachmentKind(std::string_view name)
{
    static const std::map<std::string, std::set<std::string>> kinds = {
        { "image",
            { "jpg", "jpeg", "jpe", "jfif", "pjpeg", "png", "gif", "webp", "bmp", "svg", "ico", "avif", "apng", "heif",
                "heic", "tif", "tiff" } },
        { "pdf", { "pdf" } },
        { "document", { "doc", "docx", "odt", "rtf" } },
        { "spreadsheet", { "xls", "xlsx", "ods", "csv", "tsv" } },
        { "presentation", { "ppt", "pptx", "odp" } },
        { "archive", { "zip", "rar", "7z", "tar", "gz", "bz2", "xz" } },
        { "audio", { "mp3", "wav", "ogg", "m4a", "flac" } },
        { "video", { "mp4", "mov", "mkv", "webm", "avi" } },
        { "text", { "txt", "md", "log" } },
        { "code",
            { "c", "cc", "cpp", "cxx", "h", "hpp", "py", "js", "ts", "tsx", "jsx", "java", "kt", "go", "rs", "rb",
                "php", "cs", "swift", "dart", "sh", "sql", "json", "xml", "yaml", "yml", "html", "css", "toml",
                "ini" } },
    };
    const auto ext = fileExtension(name);
    // An empty or unlisted extension is in no set, so it falls through to file.
    for (const auto &[kind, extensions] : kinds) {
        if (extensions.contains(ext)) {
            return kind;
        }
    }
    return "file";
}

std::string mimeTypeFor(std::string_view name)
{
    static const std::map<std::string, std::string> types = {
        { "png", "image/png" },
        { "jpg", "image/jpeg" },
        { "jpeg", "image/jpeg" },
        { "gif", "image/gif" },
        { "webp", "image/webp" },
        { "bmp", "image/bmp" },
        { "pdf", "application/pdf" },
        { "txt", "text/plain" },
        { "md", "text/markdown" },
        { "csv", "text/csv" },
        { "json", "application/json" },
        { "zip", "application/zip" },
    };
    const auto found = types.find(fileExtension(name));
    // Unknown extensions, and names without one, get application/octet-stream.
    return found == types.end() ? "application/octet-stream" : found->second;
}

std::string safeDisplayName(std::string_view name)
{
    // Both slash kinds end a path component, so C:\docs\a.txt keeps a.txt.
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        name = name.substr(slash + 1);
    }
    std::string cleaned;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Drops bytes below 0x20 and DEL but keeps bytes from 0x80 up, which the UTF-8 check
        // judges next.
        if (byte >= 0x20 && byte != 0x7F) {
            cleaned += c;
        }
    }
    // Ill-formed UTF-8 empties the whole name, which then becomes file.
    if (!isValidUtf8(cleaned)) {
        cleaned.clear();
    }
    // Trimming happens after the cut to 255 bytes, so the result can be shorter. A name of . or ..
    // is replaced just like an empty one.
    cleaned = trim(truncateUtf8(cleaned, 255));
    if (cleaned.empty() || cleaned == "." || cleaned == "..") {
        return "file";
    }
    return cleaned;
}

bool hasImageSignature(std::string_view bytes)
{
    return !imageExtensionFromBytes(bytes).empty();
}

std::string imageExtensionFromBytes(std::string_view bytes)
{
    // Fewer than 12 bytes is never an image here; the check also keeps the substr at offset 8 in
    // range.
    if (bytes.size() < 12) {
        return {};
    }
    if (bytes.starts_with("\x89PNG")) {
        return "png";
    }
    if (bytes.starts_with("\xFF\xD8\xFF")) {
        return "jpg";
    }
    if (bytes.starts_with("GIF8")) {
        return "gif";
    }
    if (bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") {
        return "webp";
    }
    if (bytes.starts_with("BM")) {
        return "bmp";
    }
    return {};
}

} // namespace zelko
