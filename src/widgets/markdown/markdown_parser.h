#pragma once

#include "widgets/markdown/markdown_block.h"

#include <QByteArrayView>

#include <vector>

namespace zelko {

struct MarkdownParseResult
{
    std::vector<MarkdownBlockPtr> blocks;
    // For each top-level block, the byte offset of the line it starts on when that line is known
    // for certain (a paragraph or table after a blank line, an ATX heading), otherwise -1. Parsing
    // again from such an offset reproduces that block and every block after it.
    std::vector<qsizetype> restartOffsets;
};

// Reads Markdown of the GitHub dialect (tables, strikethrough, autolinks, task items) into blocks.
// Raw HTML is not markup here: it stays visible as the text it is.
class MarkdownParser
{
public:
    // Containers (quotes, lists, items) nested deeper than this keep their content but lose their
    // own frame, so no input can drive the layout into unbounded recursion.
    static constexpr int maxContainerDepth = 12;

    // offsetBase is added to every restart offset: the position of utf8 in a larger text. Bare
    // addresses are found by md4c unless the text has very many (see MarkdownBareAddresses).
    static MarkdownParseResult parse(QByteArrayView utf8, qsizetype offsetBase = 0);
    // The same with the way of finding bare addresses chosen by the caller, who decides for a
    // whole text of which utf8 is the end: linearScan finds them with MarkdownBareAddresses, which
    // lets markup inside an address (emphasis, a strikethrough) take precedence over it.
    static MarkdownParseResult parse(QByteArrayView utf8, qsizetype offsetBase, bool linearScan);
};

} // namespace zelko
