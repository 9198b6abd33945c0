/*
 * Wires three file routes into the HTTP server. One is an authenticated multipart upload that
 * checks, classifies and stores one file, then replies with the stored record. The other two are
 * reads that hand the owned-file lookup the kind "attachment" or "image". The upload refuses in a
 * fixed order: missing file or name, then oversize, then empty.
 */
#include "attachment_routes.h"

#include "api_support.h"
#include "file_store.h"
#include "file_types.h"
#include "service_context.h"

namespace zelko {
namespace {

namespace msg {
constexpr const char *fileMissing = "فایلی برای آپلود ارسال نشد.";
constexpr const char *fileEmpty = "فایل ارسال شده خالی است.";
} // namespace msg

void handleUpload(ServiceContext &ctx, const httplib::Request &req, httplib::Response &res)
{
    const auto user = authenticate(ctx, req, res);
    if (!user) {
        return;
    }
    if (!req.is_multipart_form_data() || !req.has_file("file")) {
        sendError(res, 400, msg::fileMissing);
        return;
    }
    const auto part = req.get_file_value("file");
    if (part.filename.empty()) {
        sendError(res, 400, msg::fileMissing);
        return;
    }
    // The size check runs before the empty check, so an oversize part gets 413 and never the 400
    // for an empty file.
    if (part.content.size() > maxAttachmentBytes) {
        sendError(res, 413, texts::attachmentTooLarge);
        return;
    }
    if (part.content.empty()) {
        sendError(res, 400, msg::fileEmpty);
        return;
    }
    const auto name = safeDisplayName(part.filename);
    auto kind = attachmentKind(name);
    // A kind guessed from the name is overridden when the bytes carry an image signature, so a
    // picture with a misleading extension is still stored as an image; a name-derived image kind
    // is kept even without a signature.
    if (kind != "image" && hasImageSignature(part.content)) {
        kind = "image";
    }
    const auto file = saveFile(ctx, user->integer("id"), "attachment", name, kind, mimeTypeFor(name), part.content);
    // The stored name fills both name and original_name, and the download URL is built from the
    // stored id.
    sendJson(res,
        { { "ok", true },
            { "attachment",
                { { "id", file.id }, { "name", file.name }, { "original_name", file.name }, { "kind", file.kind },
                    { "url", "/api/attachment.php?id=" + file.id }, { "size", file.size },
                    { "mime_type", file.mimeType } } } });
}

} // namespace

void registerAttachmentRoutes(httplib::Server &server, ServiceContext &ctx)
{
    server.Post(apiPath("upload_attachment.php"),
        [&ctx](const httplib::Request &req, httplib::Response &res) { handleUpload(ctx, req, res); });
    server.Get(apiPath("attachment.php"),
        [&ctx](const httplib::Request &req, httplib::Response &res) { serveOwnedFile(ctx, req, res, "attachment"); });
    server.Get(apiPath("generated_image.php"),
        [&ctx](const httplib::Request &req, httplib::Response &res) { serveOwnedFile(ctx, req, res, "image"); });
}

} // namespace zelko
