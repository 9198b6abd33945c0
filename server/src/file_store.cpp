/*
 * Keeps uploaded bytes on disk under a random 32-hex-digit id in the context's files directory. A
 * files row holds the owner, purpose and display name. saveFile writes the file and then the row.
 * findOwnedFile and serveOwnedFile look a file up by its id together with its owner and purpose,
 * so another user's id reads as missing.
 */
#include "file_store.h"

#include "api_support.h"
#include "crypto.h"
#include "service_context.h"
#include "time_utils.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zelko {
namespace {

constexpr std::size_t idBytes = 16;

// Encodes a name for the filename* header parameter. Letters, digits, dot, hyphen and underscore
// pass unchanged, and every other byte becomes %XX. A space gives %20, and each byte of a UTF-8
// letter is encoded separately.
std::string percentEncode(const std::string &text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '.' || c == '-' || c == '_') {
            out += c;
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0x0F];
        }
    }
    return out;
}

} // namespace

StoredFile saveFile(ServiceContext &ctx, std::int64_t userId, const std::string &purpose,
    const std::string &displayName, const std::string &kind, const std::string &mimeType, const std::string &bytes)
{
    StoredFile file { randomHex(idBytes), displayName, kind, mimeType, static_cast<std::int64_t>(bytes.size()) };
    const auto path = ctx.filesDir / file.id;
    {
        // The stream closes at the end of this block, before the row is inserted; a failed open or
        // write throws before any row exists.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            throw std::runtime_error("cannot write " + path.string());
        }
    }
    ctx.db.execute("INSERT INTO files (id, user_id, purpose, name, kind, mime_type, size, "
                   "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        { file.id, userId, purpose, file.name, file.kind, file.mimeType, file.size, nowSeconds() });
    return file;
}

std::optional<StoredFile> findOwnedFile(
    ServiceContext &ctx, std::int64_t userId, const std::string &id, const std::string &purpose)
{
    // Anything other than 32 hex digits is refused before the query, so the id joined to filesDir
    // later cannot name another path.
    if (!isHexId(id, idBytes * 2)) {
        return std::nullopt;
    }
    const auto row
        = ctx.db.queryOne("SELECT * FROM files WHERE id = ? AND user_id = ? AND purpose = ?", { id, userId, purpose });
    if (!row) {
        return std::nullopt;
    }
    return StoredFile { row->text("id"), row->text("name"), row->text("kind"), row->text("mime_type"),
        row->integer("size") };
}

void serveOwnedFile(
    ServiceContext &ctx, const httplib::Request &req, httplib::Response &res, const std::string &purpose)
{
    const auto user = authenticate(ctx, req, res);
    if (!user) {
        return;
    }
    const auto file = findOwnedFile(ctx, user->integer("id"), req.get_param_value("id"), purpose);
    if (!file) {
        sendError(res, 404, texts::notFound);
        return;
    }
    std::ifstream in(ctx.filesDir / file->id, std::ios::binary);
    // A row whose file is gone from disk also answers 404.
    if (!in) {
        sendError(res, 404, texts::notFound);
        return;
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    res.set_header("Content-Disposition", "inline; filename*=UTF-8''" + percentEncode(file->name));
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Cache-Control", "private, max-age=3600");
    res.set_content(bytes.str(), file->mimeType);
}

} // namespace zelko
