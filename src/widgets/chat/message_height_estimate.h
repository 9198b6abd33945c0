#pragma once

#include "models/chat_message.h"

namespace zelko {

// A quick guess of a bubble's height in a list `listWidth` wide, from the length of its lines, for
// messages whose bubble has not been built. Linear in the message's length; never parses Markdown.
int estimateMessageHeight(const ChatMessage &message, bool showActions, int listWidth);

} // namespace zelko
