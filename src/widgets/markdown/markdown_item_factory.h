#pragma once

#include "widgets/markdown/ltr_pre_markdown_builder.h"
#include "widgets/markdown/markdown_item.h"

#include <memory>

namespace zelko {

// Makes the item for a spec; previous is the item the new one replaces (same place in the same
// block) when a reply grows, so code blocks and tables can keep what they already shaped.
class MarkdownItemFactory
{
public:
    MarkdownItemFactory(std::shared_ptr<const MarkdownStyle> style, Qt::LayoutDirection pageDirection);

    std::unique_ptr<MarkdownItem> create(MarkdownItemSpec spec, MarkdownItem *previous) const;
    const LtrPreMarkdownBuilder &codeBuilder() const { return _codeBuilder; }

private:
    std::shared_ptr<const MarkdownStyle> _style;
    Qt::LayoutDirection _pageDirection;
    LtrPreMarkdownBuilder _codeBuilder;
};

} // namespace zelko
