#pragma once

#include "file_store.h"
#include "scripted_assistant.h"
#include "sse_writer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelko {

struct ServiceContext;

// One checked chat request.
struct ChatTurn
{
    std::int64_t userId = 0;
    std::string plan;
    std::string action;
    std::optional<std::int64_t> conversationId;
    std::vector<StoredFile> attachments;
    AssistantPrompt prompt;
};

// Applies the plan and wallet rules, stores the prompt and the reply, and returns the
// events that tell the client about them.
std::vector<StreamEvent> runChatTurn(ServiceContext &ctx, ChatTurn &turn);

} // namespace zelko
