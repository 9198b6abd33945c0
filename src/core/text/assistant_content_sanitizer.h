#pragma once

#include <QString>

namespace zelko {

// Removes the model's leaked reasoning from assistant text before it is shown or compared: thought
// blocks and labels, planning lines about the user, the instructions, the language or the
// assistant's identity, and repeated paragraphs. Pure functions; the patterns are compiled once.
//
// The answer itself is never changed: fenced code passes byte for byte, indentation stays, and only
// plain prose is judged as reasoning by its vocabulary or dropped as a repeat. Thought tags are
// removed everywhere, code included.
//
// sanitize runs over the whole reply after every streamed piece, so every step is linear in the
// length of the text.
class AssistantContentSanitizer
{
public:
    static QString sanitize(const QString &text);

    // Thought-tag removal alone, the first stage of sanitize. Also hides what may be the start of
    // a thought tag or label at the end of a reply that is still growing.
    static QString stripThoughts(const QString &text);

    // Stages of sanitize, open for tests.
    static QString _filterMetaReasoningLines(const QString &text);
    static bool _isMetaReasoningBlock(const QString &text);
    static QString _normalizeTextBlock(const QString &text);
};

} // namespace zelko
