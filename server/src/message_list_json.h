#pragma once

#include "conversation_store.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelko {

// The message list of a conversation as the service answers it:
//   {"conversation_id":"<id>","messages":[{"content":…,"created_at":…,"id":…,"role":…},…],"ok":true}
// byte for byte what dumping the same JSON document gives (keys in order, text not escaped beyond
// what JSON needs, ill-formed UTF-8 replaced), written straight from the rows: a long conversation
// is megabytes of text, and building a document of it first only to dump it doubles the work.
std::string messageListJson(std::int64_t conversationId, const std::vector<StoredMessage> &messages);

} // namespace zelko
