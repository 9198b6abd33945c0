#pragma once

#include "widgets/markdown/markdown_code_block_view.h"
#include "widgets/markdown/markdown_code_item.h"

#include <memory>
#include <optional>

namespace zelko {

// Builds the code block element: the painted left-to-right panel (MarkdownCodeItem) and the
// widget with its scroll bar and copy button (MarkdownCodeBlockView).
class LtrPreMarkdownBuilder
{
public:
    explicit LtrPreMarkdownBuilder(std::shared_ptr<const MarkdownStyle> style);

    // previous: the block this one replaces while a reply streams (its shaped lines are reused).
    std::unique_ptr<MarkdownCodeItem> build(MarkdownItemSpec spec, MarkdownItem *previous) const;
    MarkdownCodeBlockView *createView(QWidget *parent) const;

private:
    std::shared_ptr<const MarkdownStyle> _style;
    // Drawn for the first code block and shared by the rest: a streamed reply gains them one by one.
    mutable std::optional<CodeCopyGlyphs> _glyphs;
};

} // namespace zelko
