/*
 * Turns one checked chat request into the list of events that the stream will send. runChatTurn
 * first checks the hourly prompt quota and, for an image request, the wallet. For regenerate it
 * rewinds the conversation to its last user message; otherwise it creates the conversation if
 * needed and stores the user message. It then records a prompt row for the quota and builds a text
 * or image reply, storing that reply as an assistant message before returning its events. Refusals
 * come back as a single error event rather than an exception, so the caller streams them like any
 * other reply.
 */
#include "chat_turn.h"

#include "base64.h"
#include "conversation_store.h"
#include "crypto.h"
#include "database.h"
#include "json_reader.h"
#include "plans.h"
#include "png_image.h"
#include "service_context.h"
#include "text_utils.h"
#include "time_utils.h"

namespace zelko {
namespace {

constexpr int imageSize = 512;

namespace msg {
constexpr const char *quotaReached = "سقف گفتگوی پلن شما پر شده است. حدود یک ساعت دیگر دوباره تلاش کنید.";
constexpr const char *walletEmpty = "موجودی کیف پول برای ساخت تصویر کافی نیست.";
constexpr const char *nothingToRegenerate = "پیامی برای تولید دوباره پاسخ وجود ندارد.";
} // namespace msg

// The optional flag adds a boolean field the client can test. For example, errorEvent(m,
// "plan_quota_reached") gives {"message": m, "plan_quota_reached": true}.
StreamEvent errorEvent(const std::string &message, const char *flag = nullptr)
{
    nlohmann::json data = { { "message", message } };
    if (flag) {
        data[flag] = true;
    }
    return { "error", data };
}

// The quotaReached fault forces a refusal. Otherwise only the basic plan is limited, and a quota
// of zero or less turns the limit off. Used prompts are the user's prompt rows from the last 3600
// seconds. With quota 20, the twentieth row in the hour blocks the next request. A missing count
// row counts as not reached.
bool quotaReached(ServiceContext &ctx, const ChatTurn &turn)
{
    if (ctx.options.faults.quotaReached) {
        return true;
    }
    const auto quota = ctx.options.basicHourlyQuota;
    if (turn.plan != "basic" || quota <= 0) {
        return false;
    }
    const auto used = ctx.db.queryOne(
        "SELECT COUNT(*) AS n FROM prompts WHERE user_id = ? AND created_at > ?", { turn.userId, nowSeconds() - 3600 });
    return used && used->integer("n") >= quota;
}

// A pre-check only. The basic plan never covers an image, and otherwise the balance must be at
// least imageCostToman. chargeImage still checks the balance again when it deducts.
bool walletCovers(ServiceContext &ctx, const ChatTurn &turn)
{
    if (ctx.options.faults.walletEmpty || turn.plan == "basic") {
        return false;
    }
    const auto row = ctx.db.queryOne("SELECT wallet_balance FROM users WHERE id = ?", { turn.userId });
    return row && row->integer("wallet_balance") >= imageCostToman;
}

// The deduction happens only if the balance still covers the cost, within the same statement. The
// function returns true only when exactly one user row changed, so a balance below the cost yields
// false and nothing is taken.
bool chargeImage(ServiceContext &ctx, const ChatTurn &turn)
{
    return ctx.db.execute("UPDATE users SET wallet_balance = wallet_balance - ? "
                          "WHERE id = ? AND wallet_balance >= ?",
               { imageCostToman, turn.userId, imageCostToman })
        == 1;
}

// Without attachments the stored content is the plain prompt text. With attachments it is JSON
// tagged "__zelko_type": "user_message", which promptFromStored reads back; ordered_json keeps the
// keys in the order written.
std::string userMessageContent(const ChatTurn &turn)
{
    if (turn.attachments.empty()) {
        return turn.prompt.text;
    }
    auto attachments = nlohmann::ordered_json::array();
    for (const auto &file : turn.attachments) {
        attachments.push_back({ { "id", file.id }, { "name", file.name }, { "kind", file.kind },
            { "url", "/api/attachment.php?id=" + file.id }, { "size", file.size } });
    }
    return nlohmann::ordered_json {
        { "__zelko_type", "user_message" }, { "text", turn.prompt.text }, { "attachments", attachments }
    }.dump();
}

// Restores the prompt of a stored user message (plain text or the attachment payload).
AssistantPrompt promptFromStored(const std::string &content)
{
    // The whole content stays as the text unless it parses as an object tagged user_message.
    // Attachment entries without a string name are skipped.
    AssistantPrompt prompt;
    prompt.text = content;
    const auto parsed = readJson(content);
    if (parsed.is_object() && parsed.value("__zelko_type", "") == "user_message") {
        prompt.text = parsed.value("text", "");
        for (const auto &a : parsed.value("attachments", nlohmann::json::array())) {
            if (a.is_object() && a.contains("name") && a["name"].is_string()) {
                prompt.attachmentNames.push_back(a["name"].get<std::string>());
            }
        }
    }
    return prompt;
}

std::vector<StreamEvent> textReply(
    ServiceContext &ctx, ConversationStore &store, std::int64_t conversationId, const AssistantPrompt &prompt)
{
    // The reply is stored before the events are built, so the message_id in the done event names
    // the stored row. The leaked-thoughts fault changes the stored text as well as the streamed
    // one.
    auto reply = composeReply(prompt);
    if (ctx.options.faults.leakThoughts) {
        reply = withLeakedThoughts(reply, titleFromPrompt(prompt.text, "attachments"));
    }
    const auto messageId = store.addMessage(conversationId, "assistant", reply);
    std::vector<StreamEvent> events;
    // The client receives the reply as several delta events, followed by a done event with the
    // full text. Ids are sent as strings.
    for (const auto &piece : splitForStreaming(reply)) {
        events.push_back({ "delta", { { "content", piece } } });
    }
    events.push_back({ "done",
        { { "assistant_content", reply }, { "conversation_id", std::to_string(conversationId) },
            { "message_id", std::to_string(messageId) } } });
    return events;
}

std::vector<StreamEvent> imageReply(
    ServiceContext &ctx, ConversationStore &store, const ChatTurn &turn, std::int64_t conversationId)
{
    // The seed is the prompt text followed by each attachment id, each preceded by "|". For
    // example, text "cat" with files a1 and b2 gives "cat|a1|b2".
    std::string seed = turn.prompt.text;
    for (const auto &file : turn.attachments) {
        seed += "|" + file.id;
    }
    // The image is drawn before the charge. If the charge fails, the image is discarded, but the
    // user message and the prompt row that runChatTurn stored remain.
    const auto png = drawPromptImage(seed, imageSize);
    if (!chargeImage(ctx, turn)) {
        return { errorEvent(msg::walletEmpty, "image_limit_reached") };
    }
    nlohmann::ordered_json image = { { "mime_type", "image/png" } };
    // Only the delivery mode "b64" puts the image inline. Any other value saves a file and sends
    // its URL.
    if (ctx.options.imageDelivery == "b64") {
        image["b64_json"] = base64Encode(png);
    } else {
        const auto file = saveFile(ctx, turn.userId, "image", "zelko_image.png", "image", "image/png", png);
        image["url"] = "/api/generated_image.php?id=" + file.id;
    }
    nlohmann::ordered_json payload = { { "images", nlohmann::ordered_json::array({ image }) },
        { "prompt", turn.prompt.text }, { "revised_prompt", imageCaption(turn.prompt.text) } };
    // Only the stored copy carries the generated_image tag; the events carry the untagged payload.
    auto stored = payload;
    stored["__zelko_type"] = "generated_image";
    const auto messageId = store.addMessage(conversationId, "assistant", stored.dump());
    // Serialising and parsing again turns the ordered_json into the plain json type that the
    // events hold.
    const auto payloadJson = nlohmann::json::parse(payload.dump());
    return {
        { "delta", { { "content", imageWorkingText(promptIsPersian(turn.prompt)) } } },
        { "image", payloadJson },
        { "done",
            { { "assistant_image", payloadJson }, { "assistant_content", "" },
                { "conversation_id", std::to_string(conversationId) }, { "message_id", std::to_string(messageId) } } },
    };
}

} // namespace

std::vector<StreamEvent> runChatTurn(ServiceContext &ctx, ChatTurn &turn)
{
    // These refusals come before any write, so a refused request stores nothing and is not counted
    // toward the quota.
    if (quotaReached(ctx, turn)) {
        return { errorEvent(msg::quotaReached, "plan_quota_reached") };
    }
    if (turn.action == "image" && !walletCovers(ctx, turn)) {
        return { errorEvent(msg::walletEmpty, "image_limit_reached") };
    }
    ConversationStore store(ctx.db, turn.userId);
    std::vector<StreamEvent> events;
    if (turn.action == "regenerate") {
        // Dereferencing conversationId here requires the caller to have set it for regenerate.
        // Everything after the last user message is deleted in this call.
        const auto prompt = store.rewindToLastPrompt(*turn.conversationId);
        if (!prompt) {
            return { errorEvent(msg::nothingToRegenerate) };
        }
        turn.prompt = promptFromStored(prompt->content);
        // The reused prompt gets a fresh variant number from 1 to 1000.
        turn.prompt.variant = randomInt(1, 1000);
    } else {
        if (!turn.conversationId) {
            const bool persian = promptIsPersian(turn.prompt);
            // The title comes from the text, or from the first attachment name when the text is
            // empty but files were sent. The fallback title depends on the prompt's language.
            const auto basis = turn.prompt.text.empty() && !turn.prompt.attachmentNames.empty()
                ? turn.prompt.attachmentNames.front()
                : turn.prompt.text;
            const auto title = titleFromPrompt(basis, persian ? "گفتگوی جدید" : "New chat");
            turn.conversationId = store.createConversation(title);
            // This event is queued ahead of the reply, so the client learns the new conversation
            // id first.
            events.push_back(
                { "conversation", { { "id", std::to_string(*turn.conversationId) }, { "title", title } } });
        }
        store.addMessage(*turn.conversationId, "user", userMessageContent(turn));
    }
    // Every accepted turn adds a prompt row, regenerate included. Because it is written before the
    // reply, an image turn whose charge later fails still counts.
    ctx.db.execute("INSERT INTO prompts (user_id, created_at) VALUES (?, ?)", { turn.userId, nowSeconds() });
    auto reply = turn.action == "image" ? imageReply(ctx, store, turn, *turn.conversationId)
                                        : textReply(ctx, store, *turn.conversationId, turn.prompt);
    events.insert(events.end(), reply.begin(), reply.end());
    return events;
}

} // namespace zelko
