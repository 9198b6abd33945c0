/*
 * Serves the chat streaming route. After authentication, readTurn builds a ChatTurn from the
 * request fields, checking the action, prompt size, conversation ownership and attachment
 * ownership, and answers any refusal itself as a JSON error. Only a turn that passes every check
 * reaches runChatTurn, whose result startEventStream sends as the reply.
 */
#include "chat_routes.h"

#include "api_support.h"
#include "chat_stream.h"
#include "chat_turn.h"
#include "conversation_store.h"
#include "file_store.h"
#include "request_fields.h"
#include "service_context.h"
#include "text_utils.h"

namespace zelko {
namespace {

// Cap on the trimmed message measured in bytes, not characters.
constexpr std::size_t maxPromptBytes = 64 * 1024;
constexpr std::size_t maxAttachmentsPerPrompt = 10;

namespace msg {
constexpr const char *emptyPrompt = "متن پیام خالی است.";
constexpr const char *promptTooLong = "متن پیام بیش از حد طولانی است.";
constexpr const char *conversationMissing = "گفتگو پیدا نشد.";
constexpr const char *attachmentMissing = "پیوست پیدا نشد.";
constexpr const char *tooManyAttachments = "تعداد پیوست‌ها بیش از حد مجاز است.";
constexpr const char *nothingToRegenerate = "پیامی برای تولید دوباره پاسخ وجود ندارد.";
} // namespace msg

// Reads and checks the request; answers the refusals itself as plain JSON errors.
std::optional<ChatTurn> readTurn(
    ServiceContext &ctx, const SqlRow &user, const httplib::Request &req, httplib::Response &res)
{
    const auto fields = RequestFields::read(req, res);
    if (!fields) {
        return std::nullopt;
    }
    ChatTurn turn;
    turn.userId = user.integer("id");
    turn.plan = user.text("plan");
    turn.action = fields->text("action");
    if (turn.action != "send" && turn.action != "image" && turn.action != "regenerate") {
        sendError(res, 400, texts::unknownAction);
        return std::nullopt;
    }
    turn.prompt.text = trim(fields->text("message"));
    // Only a JSON true turns these flags on; strings or numbers leave them off.
    turn.prompt.deepAnalysis = fields->json("deep_analysis") == true;
    turn.prompt.programming = fields->json("programming") == true;
    if (turn.prompt.text.size() > maxPromptBytes) {
        sendError(res, 413, msg::promptTooLong);
        return std::nullopt;
    }
    ConversationStore store(ctx.db, turn.userId);
    const auto conversationText = trim(fields->text("conversation_id"));
    if (!conversationText.empty()) {
        // An id that does not parse and a conversation the user does not own get the same 404.
        turn.conversationId = parseId(conversationText);
        if (!turn.conversationId || !store.ownsConversation(*turn.conversationId)) {
            sendError(res, 404, msg::conversationMissing);
            return std::nullopt;
        }
    }
    // regenerate needs an existing conversation and returns before attachments are read, so any
    // attachment_ids sent with it are ignored.
    if (turn.action == "regenerate") {
        if (!turn.conversationId) {
            sendError(res, 400, msg::nothingToRegenerate);
            return std::nullopt;
        }
        return turn;
    }
    const auto &ids = fields->json("attachment_ids");
    if (!ids.is_null() && !ids.is_array()) {
        sendError(res, 400, texts::badRequest);
        return std::nullopt;
    }
    if (ids.is_array() && ids.size() > maxAttachmentsPerPrompt) {
        sendError(res, 400, msg::tooManyAttachments);
        return std::nullopt;
    }
    // A missing attachment_ids loops over an empty array; a non-string id, or a file not owned by
    // the user as an attachment, fails the whole request with 404.
    for (const auto &id : ids.is_array() ? ids : nlohmann::json::array()) {
        const auto file
            = id.is_string() ? findOwnedFile(ctx, turn.userId, id.get<std::string>(), "attachment") : std::nullopt;
        if (!file) {
            sendError(res, 404, msg::attachmentMissing);
            return std::nullopt;
        }
        turn.attachments.push_back(*file);
        turn.prompt.attachmentNames.push_back(file->name);
    }
    // An empty message is accepted when at least one attachment came with it.
    if (turn.prompt.text.empty() && turn.attachments.empty()) {
        sendError(res, 400, msg::emptyPrompt);
        return std::nullopt;
    }
    return turn;
}

} // namespace

void registerChatRoutes(httplib::Server &server, ServiceContext &ctx)
{
    server.Post(apiPath("chat_stream.php"), [&ctx](const httplib::Request &req, httplib::Response &res) {
        const auto user = authenticate(ctx, req, res);
        if (!user) {
            return;
        }
        auto turn = readTurn(ctx, *user, req, res);
        if (!turn) {
            return;
        }
        // The event stream starts only after every check has passed, so the refusals above stay
        // plain JSON responses.
        startEventStream(ctx, res, runChatTurn(ctx, *turn));
    });
}

} // namespace zelko
