#pragma once

#include "core/text/assistant_content_sanitizer.h"

#include <QList>
#include <QSet>
#include <QString>

namespace zelko {

// Cleans a reply that grows at its end as it streams in, with exactly the result of
// AssistantContentSanitizer::sanitize on the whole text, at a cost that follows what arrived rather
// than the whole reply.
//
// Most of the cleaning looks at one paragraph at a time; only the last step (dropping meta-reasoning
// and repeats, and joining) needs all of them. Paragraphs that end before an empty line outside any
// fence are therefore cleaned once and kept, and each call cleans only the text after them. That
// holds while the reply has no thought tag, marker or label: those may reach across paragraphs, so a
// reply with one anywhere is cleaned whole on every call, as is a text that does not extend the
// previous one as far as it was read.
class StreamedReplyCleaner
{
public:
    QString clean(const QString &text);

private:
    void _reset();
    // Moves the stable point past the paragraphs that are complete in `text`.
    void _advance(const QString &text);
    // Looks through text[from, size) for what only a whole pass cleans right (setting _wholePass);
    // returns where the next look must start.
    qsizetype _scanForWholePass(QStringView text, qsizetype from);

    // Notes what a whole pass keeps of the stable paragraphs from `from` on.
    void _keepStable(qsizetype from);

    QString _previous;
    // Everything before this point is cleaned into _stableParagraphs.
    qsizetype _stable = 0;
    QList<AssistantContentSanitizer::Paragraph> _stableParagraphs;
    // Once a stable paragraph is kept (it is not meta-reasoning, nor empty, nor a repeat), every
    // stable one a whole pass keeps stays kept whatever follows, and only those that follow can
    // still be dropped: they are joined once here, and each call adds only what came after them.
    qsizetype _stableKept = 0;
    QString _stableJoined;
    QSet<QString> _stableSeen;
    bool _firstKeptOpensWithFence = false;
    // How far the text has been checked for what needs a whole pass, and whether it was found.
    qsizetype _checked = 0;
    bool _wholePass = false;
};

} // namespace zelko
