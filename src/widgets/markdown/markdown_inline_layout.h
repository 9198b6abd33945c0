#pragma once

#include "widgets/markdown/markdown_block.h"
#include "widgets/markdown/markdown_layout_text.h"
#include "widgets/markdown/markdown_style.h"

namespace zelko {

// Turns inline content into layout text: bold, italic, strike and links as formats over the base
// font and colour of the paragraph, inline code through LtrInlineCodeMarkdownBuilder, bare
// addresses isolated left to right, hard breaks as line separators, and a hidden break opportunity
// every so often in words too long to lay out quickly (LongWordBreaks).
MarkdownLayoutText buildInlineLayout(const MarkdownInlineText &content, const MarkdownStyle &style);

} // namespace zelko
