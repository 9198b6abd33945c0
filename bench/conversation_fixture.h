#pragma once

// A long conversation as the service stores it: prompts (some with attachments) and replies in
// Persian and English, with headings, lists, tables, code, quotes and generated images.

#include <QByteArray>
#include <QString>

namespace zelko::bench {

constexpr int conversationMessageCount = 1000;

// The stored content of the i-th message: even ones are the user's prompts, odd ones the replies.
QString conversationPrompt(int i);
QString conversationReply(int i);

// The message list as the service answers it.
QByteArray conversationJson();

} // namespace zelko::bench
