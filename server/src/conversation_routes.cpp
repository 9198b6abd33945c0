/*
 * Serves the signed-in user's conversation list, conversation and folder changes, and a
 * conversation's messages. Each handler authenticates first and returns if that fails, leaving the
 * answer to authenticate. It then builds a ConversationStore for the user's id, so its ownership
 * checks and changes are limited to that account. POST changes go through handleChange, which
 * checks the action name, then ownership of the target, then the action's own fields. It answers
 * 400 or 404 before any write.
 */
#include "conversation_routes.h"

#include "api_support.h"
#include "conversation_store.h"
#include "request_fields.h"
#include "service_context.h"
#include "text_utils.h"

namespace zelko {
namespace {

// Both limits are in bytes, not characters; for example, 300 bytes hold about 150 two-byte Persian
// letters.
constexpr std::size_t maxTitleBytes = 300;
constexpr std::size_t maxIconBytes = 40;

namespace msg {
constexpr const char *conversationMissing = "گفتگو پیدا نشد.";
constexpr const char *folderMissing = "پوشه پیدا نشد.";
constexpr const char *titleEmpty = "عنوان گفتگو نمی‌تواند خالی باشد.";
constexpr const char *nameEmpty = "نام پوشه نمی‌تواند خالی باشد.";
constexpr const char *textTooLong = "متن وارد شده بیش از حد طولانی است.";
} // namespace msg

// Validates a title or name: trimmed, not empty, not too long. Answers 400 itself.
std::optional<std::string> requiredText(const RequestFields &fields, const std::string &name, const char *emptyText,
    std::size_t maxBytes, httplib::Response &res)
{
    // The value is trimmed before the checks, so "  hi  " is stored as "hi" and a title of only
    // spaces gets the emptyText error.
    auto value = trim(fields.text(name));
    if (value.empty()) {
        sendError(res, 400, emptyText);
        return std::nullopt;
    }
    if (value.size() > maxBytes) {
        sendError(res, 400, msg::textTooLong);
        return std::nullopt;
    }
    return value;
}

// An icon that is missing, or longer than 40 bytes after trimming, falls back to "folder" instead
// of producing an error.
std::string iconKey(const RequestFields &fields)
{
    auto icon = trim(fields.text("icon"));
    if (icon.empty() || icon.size() > maxIconBytes) {
        return "folder";
    }
    return icon;
}

void handleChange(ConversationStore &store, const RequestFields &fields, httplib::Response &res)
{
    const auto action = fields.text("action");
    const auto id = parseId(fields.text("id"));
    // create_folder is in neither group because it needs no id; the groups decide which ownership
    // check applies.
    const bool conversationAction = action == "delete" || action == "rename" || action == "move_to_folder";
    const bool folderAction = action == "update_folder" || action == "delete_folder";
    if (!conversationAction && !folderAction && action != "create_folder") {
        sendError(res, 400, texts::unknownAction);
        return;
    }
    // An id that is missing, unparsable or owned by another account gets the same 404, so other
    // users' conversations look absent.
    if (conversationAction && (!id || !store.ownsConversation(*id))) {
        sendError(res, 404, msg::conversationMissing);
        return;
    }
    if (folderAction && (!id || !store.ownsFolder(*id))) {
        sendError(res, 404, msg::folderMissing);
        return;
    }
    if (action == "delete") {
        store.deleteConversation(*id);
    } else if (action == "rename") {
        const auto title = requiredText(fields, "title", msg::titleEmpty, maxTitleBytes, res);
        if (!title) {
            return;
        }
        store.renameConversation(*id, *title);
    } else if (action == "move_to_folder") {
        // An empty folder_id moves the conversation out of any folder. A non-empty one must parse
        // and belong to the user.
        const auto folderText = trim(fields.text("folder_id"));
        std::optional<std::int64_t> folder;
        if (!folderText.empty()) {
            folder = parseId(folderText);
            if (!folder || !store.ownsFolder(*folder)) {
                sendError(res, 404, msg::folderMissing);
                return;
            }
        }
        store.moveToFolder(*id, folder);
    } else if (action == "create_folder") {
        const auto name = requiredText(fields, "name", msg::nameEmpty, maxTitleBytes, res);
        if (name) {
            // create_folder answers with the new folder's JSON rather than {"ok": true}, which is
            // why this branch returns early.
            sendJson(res, store.createFolder(*name, iconKey(fields)));
        }
        return;
    } else if (action == "update_folder") {
        const auto name = requiredText(fields, "name", msg::nameEmpty, maxTitleBytes, res);
        if (!name) {
            return;
        }
        store.updateFolder(*id, *name, iconKey(fields));
    } else {
        // The only action left here is delete_folder, whose ownership was checked above.
        store.deleteFolder(*id);
    }
    // The store's bool results are not consulted; ownership was already established for every
    // action that reaches here.
    sendJson(res, { { "ok", true } });
}

} // namespace

void registerConversationRoutes(httplib::Server &server, ServiceContext &ctx)
{
    server.Get(apiPath("conversations.php"), [&ctx](const httplib::Request &req, httplib::Response &res) {
        const auto user = authenticate(ctx, req, res);
        if (user) {
            sendJson(res, ConversationStore(ctx.db, user->integer("id")).listJson());
        }
    });
    server.Post(apiPath("conversations.php"), [&ctx](const httplib::Request &req, httplib::Response &res) {
        const auto user = authenticate(ctx, req, res);
        if (!user) {
            return;
        }
        const auto fields = RequestFields::read(req, res);
        if (!fields) {
            return;
        }
        ConversationStore store(ctx.db, user->integer("id"));
        handleChange(store, *fields, res);
    });
    server.Get(apiPath("messages.php"), [&ctx](const httplib::Request &req, httplib::Response &res) {
        const auto user = authenticate(ctx, req, res);
        if (!user) {
            return;
        }
        // A missing conversation_id is a malformed request (400). One that is present but
        // unparsable or not owned gets 404.
        if (!req.has_param("conversation_id")) {
            sendError(res, 400, texts::badRequest);
            return;
        }
        ConversationStore store(ctx.db, user->integer("id"));
        const auto id = parseId(req.get_param_value("conversation_id"));
        if (!id || !store.ownsConversation(*id)) {
            sendError(res, 404, msg::conversationMissing);
            return;
        }
        sendJsonText(res, store.messageListJson(*id));
    });
}

} // namespace zelko
