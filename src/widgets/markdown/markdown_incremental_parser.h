#pragma once

#include "widgets/markdown/markdown_block.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace zelko {

// Keeps the blocks of a text that grows at its end, as a reply does while it streams in. When the
// new text only appends to the old one, parsing restarts at the last top-level block whose first
// line was complete and known for certain, so the cost follows the tail rather than the whole
// reply. Blocks that come out equal to the previous ones keep their identity, which is what the
// view uses to rebuild only what changed.
class MarkdownIncrementalParser
{
public:
    // Returns the index of the first top-level block that is not the same object as before
    // (blocks().size() when nothing changed).
    qsizetype update(const QString &text);

    const std::vector<MarkdownBlockPtr> &blocks() const { return _blocks; }
    const QString &text() const { return _text; }
    // Where in the UTF-8 text the last update started parsing (0 for a whole parse).
    qsizetype lastParseOffset() const { return _lastParseOffset; }

private:
    // Parses from a top-level block on and returns the first block index that changed.
    qsizetype parseFrom(qsizetype blockIndex, qsizetype byteOffset);

    QString _text;
    QByteArray _utf8;
    std::vector<MarkdownBlockPtr> _blocks;
    std::vector<qsizetype> _restartOffsets;
    // A link reference definition anywhere can change links before it, which rules out parsing
    // only the tail.
    bool _mayDefineReferences = false;
    // Bare addresses are found by a linear scan in a text with very many (MarkdownBareAddresses);
    // the choice is made for the whole text, so the tail is parsed as the whole would be.
    qsizetype _addressStarts = 0;
    bool _scanAddresses = false;
    qsizetype _lastParseOffset = 0;
};

} // namespace zelko
