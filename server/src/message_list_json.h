#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zelko {

// The message list of a conversation as the service answers it:
//   {"conversation_id":"<id>","messages":[{"content":…,"created_at":…,"id":…,"role":…},…],"ok":true}
// byte for byte what dumping the same JSON document gives (keys in order, text not escaped beyond
// what JSON needs, ill-formed UTF-8 replaced), written straight from the rows: a long conversation
// is megabytes of text, and building a document of it first only to dump it doubles the work.
class MessageListJson
{
public:
    explicit MessageListJson(std::int64_t conversationId);

    void add(std::int64_t id, std::string_view role, std::string_view content, std::int64_t createdAt);
    // The whole answer; the writer is spent.
    std::string finish();

private:
    std::string _out;
    bool _empty = true;
};

} // namespace zelko
