/*
 * Chooses the item class for a spec: code through the shared code builder, then tables, rules, and
 * text for the rest.
 */
#include "widgets/markdown/markdown_item_factory.h"

#include "widgets/markdown/markdown_table_item.h"
#include "widgets/markdown/markdown_text_item.h"

namespace zelko {

// _style is copied before style is moved into _codeBuilder, which the header's member order keeps
// true.
MarkdownItemFactory::MarkdownItemFactory(std::shared_ptr<const MarkdownStyle> style, Qt::LayoutDirection pageDirection)
    : _style(style)
    , _pageDirection(pageDirection)
    , _codeBuilder(std::move(style))
{ }

std::unique_ptr<MarkdownItem> MarkdownItemFactory::create(MarkdownItemSpec spec, MarkdownItem *previous) const
{
    switch (spec.kind) {
    case MarkdownItemKind::Code:
        return _codeBuilder.build(std::move(spec), previous);
    case MarkdownItemKind::Table:
        return std::make_unique<MarkdownTableItem>(
            std::move(spec), _style, _pageDirection, dynamic_cast<MarkdownTableItem *>(previous));
    case MarkdownItemKind::Rule:
        return std::make_unique<MarkdownRuleItem>(std::move(spec), _style);
    case MarkdownItemKind::Text:
        // Text falls through to the shared return below.
        break;
    }
    return std::make_unique<MarkdownTextItem>(std::move(spec), _style, _pageDirection);
}

} // namespace zelko
