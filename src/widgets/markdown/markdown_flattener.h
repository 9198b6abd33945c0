#pragma once

#include "widgets/markdown/markdown_block.h"
#include "widgets/markdown/markdown_item_spec.h"
#include "widgets/markdown/markdown_style.h"

#include <optional>
#include <vector>

namespace zelko {

// Flattens one top-level block into items: list items and quotes become insets, markers and bars
// on the leaf blocks they contain, and spacing follows tight and loose lists.
class MarkdownFlattener
{
public:
    MarkdownFlattener(const MarkdownStyle &style, Qt::LayoutDirection pageDirection);

    // first: the block opens the document and takes no space above it.
    std::vector<MarkdownItemSpec> flatten(const MarkdownBlock &block, bool first);

private:
    struct Context
    {
        qreal leftInset = 0;
        qreal rightInset = 0;
        QList<MarkdownQuoteBar> quoteBars;
        bool muted = false;
        int listDepth = 0;
    };

    void flattenBlock(const MarkdownBlock &block, const Context &context, qreal spaceAbove);
    void flattenList(const MarkdownBlock &list, const Context &context, qreal spaceAbove);
    void flattenListItem(
        const MarkdownBlock &item, const MarkdownBlock &list, int number, const Context &context, qreal spaceAbove);
    void push(MarkdownItemSpec spec, const Context &context, qreal spaceAbove);
    static MarkdownListMarker marker(const MarkdownBlock &item, const MarkdownBlock &list, int number, int depth);

    const MarkdownStyle &_style;
    Qt::LayoutDirection _pageDirection;
    std::vector<MarkdownItemSpec> _items;
    std::optional<MarkdownListMarker> _pendingMarker;
    int _quoteCount = 0;
    QList<int> _quotesShown;
};

// The direction a container takes from the first strong character of the text it holds (code
// blocks do not count: code is always left to right), or none.
std::optional<Qt::LayoutDirection> blockDirection(const MarkdownBlock &block);

} // namespace zelko
