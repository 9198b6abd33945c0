#pragma once

#include <QList>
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

    // Compiles every pattern now. Each is otherwise compiled by the first reply that needs it, which
    // costs that reply a few milliseconds.
    static void preparePatterns();

    // A paragraph of the cleaned reply, before the choice among the paragraphs: structure (a fence,
    // list, table, heading, quote or rule) or plain prose, which is judged and compared in its
    // normalized form.
    struct Paragraph
    {
        QString text;
        bool prose = false;
        // Whether its first line is a fence line, whose indentation stays even at the start of the reply.
        bool opensWithFence = false;
        QString normalized;
        // Plain prose that reads as meta-reasoning.
        bool meta = false;
    };

    // sanitize is _assembleParagraphs(_paragraphsOf(text)) for any text that is not a generated image.
    // _paragraphsOf cleans each paragraph on its own; _assembleParagraphs drops meta-reasoning and
    // repeats, which takes every paragraph of the reply, and joins what is left.
    static QList<Paragraph> _paragraphsOf(const QString &text);
    static QString _assembleParagraphs(const QList<Paragraph> &paragraphs);

    // Stages of sanitize, open for tests.
    static QString _filterMetaReasoningLines(const QString &text);
    static bool _isMetaReasoningBlock(const QString &text);
    static QString _normalizeTextBlock(const QString &text);
};

} // namespace zelko
