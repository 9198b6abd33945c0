#pragma once

#include <string>
#include <vector>

namespace zelko {

struct AssistantPrompt
{
    std::string text;
    std::vector<std::string> attachmentNames;
    bool deepAnalysis = false;
    bool programming = false;
    // Changes the wording between a reply and its regenerations.
    int variant = 0;
};

bool promptIsPersian(const AssistantPrompt &prompt);

// A Markdown answer in the prompt's language: headings, lists, and, when the prompt
// or the modes call for them, a table, fenced code, links or a long multi-part text.
std::string composeReply(const AssistantPrompt &prompt);

// The reply with leaked reasoning mixed in: a thought block, thought labels and
// meta-reasoning lines, as a misbehaving model would send them.
std::string withLeakedThoughts(const std::string &reply, const std::string &topic);

// Short phrases around an image reply.
std::string imageWorkingText(bool persian);
std::string imageCaption(const std::string &prompt);

// Cuts a reply into the pieces streamed as delta events.
std::vector<std::string> splitForStreaming(const std::string &reply);

} // namespace zelko
