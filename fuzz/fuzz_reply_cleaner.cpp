// The reply cleaner runs over every text a streamed reply passes through and once more over the
// finished reply: each must come back, whatever thought tags, fences or scripts it mixes.

#include "core/text/assistant_content_sanitizer.h"
#include "input_pieces.h"

#include <cstddef>
#include <cstdint>

using namespace zelko;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QList<QString> texts = fuzz::growingTexts(QByteArrayView(data, qsizetype(size)));
    // While streaming: the thought tags are hidden from every partial text, and the whole cleaning
    // runs when the messages are read.
    for (const QString &text : texts) {
        (void)AssistantContentSanitizer::stripThoughts(text);
        (void)AssistantContentSanitizer::sanitize(text);
    }
    // The finished reply, and its cleaned form cleaned again as a stored reply is when reloaded.
    (void)AssistantContentSanitizer::sanitize(AssistantContentSanitizer::sanitize(texts.last()));
    return 0;
}
