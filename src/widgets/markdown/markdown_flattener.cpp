/*
 * Turns one top-level parsed block into a flat list of item specs. flatten resets the per-call
 * state, then flattenBlock recurses: leaf kinds become one spec each through push, while lists,
 * list items and quotes only pass an enlarged Context down to their children. A list item's marker
 * waits in _pendingMarker until push attaches it to the first item made inside that item. push
 * also copies insets, muting and quote bars, and records which quotes have already shown a bar.
 */
#include "widgets/markdown/markdown_flattener.h"

#include "widgets/markdown/text_direction.h"

namespace zelko {

// Tables take the first cell, row by row, that has a direction; the default branch (lists, items,
// quotes) searches children depth-first and returns the first direction found.
std::optional<Qt::LayoutDirection> blockDirection(const MarkdownBlock &block)
{
    switch (block.kind) {
    case MarkdownBlockKind::Paragraph:
    case MarkdownBlockKind::Heading:
        return inlineDirection(block.content);
    case MarkdownBlockKind::Table:
        for (const MarkdownTableRow &row : block.rows) {
            for (const MarkdownInlineText &cell : row.cells) {
                if (const auto direction = inlineDirection(cell))
                    return direction;
            }
        }
        return std::nullopt;
    case MarkdownBlockKind::Code:
    case MarkdownBlockKind::ThematicBreak:
        return std::nullopt;
    default:
        for (const MarkdownBlock &child : block.children) {
            if (const auto direction = blockDirection(child))
                return direction;
        }
        return std::nullopt;
    }
}

MarkdownFlattener::MarkdownFlattener(const MarkdownStyle &style, Qt::LayoutDirection pageDirection)
    : _style(style)
    , _pageDirection(pageDirection)
{ }

std::vector<MarkdownItemSpec> MarkdownFlattener::flatten(const MarkdownBlock &block, bool first)
{
    // All state is reset, so one flattener can be reused for each top-level block and quote
    // numbers restart in every block.
    _items.clear();
    _pendingMarker.reset();
    _quoteCount = 0;
    _quotesShown.clear();
    flattenBlock(block, Context {}, first ? 0 : _style.blockSpacing);
    // Moving out leaves _items empty-or-unspecified; the clear at the next call restores it.
    return std::move(_items);
}

void MarkdownFlattener::flattenBlock(const MarkdownBlock &block, const Context &context, qreal spaceAbove)
{
    MarkdownItemSpec spec;
    switch (block.kind) {
    case MarkdownBlockKind::Paragraph:
    case MarkdownBlockKind::Heading:
        spec.kind = MarkdownItemKind::Text;
        spec.content = block.content;
        spec.headingLevel = block.kind == MarkdownBlockKind::Heading ? block.headingLevel : 0;
        // Heading spacing is added only when there is some space to begin with: with blockSpacing
        // 8 and headingSpacing 4 a heading gets 12, but one that opens the document stays at 0.
        if (spec.headingLevel > 0 && spaceAbove > 0)
            spaceAbove += _style.headingSpacing;
        push(std::move(spec), context, spaceAbove);
        return;
    case MarkdownBlockKind::Code:
        spec.kind = MarkdownItemKind::Code;
        spec.code = block.code;
        spec.info = block.info;
        push(std::move(spec), context, spaceAbove);
        return;
    case MarkdownBlockKind::Table:
        spec.kind = MarkdownItemKind::Table;
        spec.alignments = block.alignments;
        spec.rows = block.rows;
        push(std::move(spec), context, spaceAbove);
        return;
    case MarkdownBlockKind::ThematicBreak:
        spec.kind = MarkdownItemKind::Rule;
        push(std::move(spec), context, spaceAbove);
        return;
    case MarkdownBlockKind::BulletList:
    case MarkdownBlockKind::OrderedList:
        flattenList(block, context, spaceAbove);
        return;
    case MarkdownBlockKind::Quote: {
        Context inner = context;
        // The bar sits at the right inset outside the quote, and the inset then grows past it, so
        // a nested quote's bar lands further in; _quoteCount++ gives each quote its own id.
        inner.quoteBars.append(MarkdownQuoteBar { context.rightInset, false, _quoteCount++ });
        inner.rightInset += _style.quoteBarWidth + _style.quoteGap;
        inner.muted = true;
        const std::size_t before = _items.size();
        for (std::size_t i = 0; i < block.children.size(); ++i)
            flattenBlock(block.children[i], inner, i == 0 ? spaceAbove : _style.blockSpacing);
        // An empty quote still shows its bar.
        if (_items.size() == before)
            push(MarkdownItemSpec {}, inner, spaceAbove);
        return;
    }
    case MarkdownBlockKind::ListItem:
        // Items only occur inside lists, where flattenList handles them; a stray one is a list of one.
        flattenListItem(block, MarkdownBlock {}, 1, context, spaceAbove);
        return;
    }
}

void MarkdownFlattener::flattenList(const MarkdownBlock &list, const Context &context, qreal spaceAbove)
{
    Context inner = context;
    inner.listDepth = context.listDepth + 1;
    for (std::size_t i = 0; i < list.children.size(); ++i) {
        // The first item takes the list's own space above; later ones get none in a tight list and
        // blockSpacing in a loose one.
        const qreal space = i == 0 ? spaceAbove : (list.tight ? 0 : _style.blockSpacing);
        // Numbers count up from listStart: a list starting at 3 gives 3., 4., 5.
        flattenListItem(list.children[i], list, list.listStart + int(i), inner, space);
    }
}

void MarkdownFlattener::flattenListItem(
    const MarkdownBlock &item, const MarkdownBlock &list, int number, const Context &context, qreal spaceAbove)
{
    // The indent goes on the side the item's own text starts from, falling back to the page
    // direction for an item with no strong text.
    const Qt::LayoutDirection direction = blockDirection(item).value_or(_pageDirection);
    Context inner = context;
    if (direction == Qt::RightToLeft)
        inner.rightInset += _style.listIndent;
    else
        inner.leftInset += _style.listIndent;
    // flattenList has already raised listDepth, so a top-level bullet list gives depth 1 and a
    // nested one 2.
    _pendingMarker = marker(item, list, number, context.listDepth);
    _pendingMarker->direction = direction;
    for (std::size_t i = 0; i < item.children.size(); ++i)
        flattenBlock(item.children[i], inner, i == 0 ? spaceAbove : (list.tight ? 0 : _style.blockSpacing));
    // An empty item still shows its marker.
    if (_pendingMarker)
        push(MarkdownItemSpec {}, inner, spaceAbove);
}

MarkdownListMarker MarkdownFlattener::marker(
    const MarkdownBlock &item, const MarkdownBlock &list, int number, int depth)
{
    MarkdownListMarker marker;
    // Task state wins over list kind, so a task item in an ordered list shows a box, not a number.
    if (item.task == MarkdownTaskState::Open) {
        marker.kind = MarkdownMarkerKind::OpenTask;
    } else if (item.task == MarkdownTaskState::Done) {
        marker.kind = MarkdownMarkerKind::DoneTask;
    } else if (list.kind == MarkdownBlockKind::OrderedList) {
        marker.kind = MarkdownMarkerKind::Number;
        marker.text = QString::number(number) + QLatin1Char('.');
    } else {
        marker.kind = MarkdownMarkerKind::Bullet;
        // A stray item has depth 0 and is clamped to level 1.
        marker.level = std::max(depth, 1);
    }
    return marker;
}

void MarkdownFlattener::push(MarkdownItemSpec spec, const Context &context, qreal spaceAbove)
{
    spec.leftInset = context.leftInset;
    spec.rightInset = context.rightInset;
    spec.spaceAbove = spaceAbove;
    spec.muted = context.muted;
    // Only the first item pushed after a marker is set takes it; later items of the same list item
    // get none.
    if (_pendingMarker) {
        spec.marker = *_pendingMarker;
        _pendingMarker.reset();
    }
    spec.quoteBars = context.quoteBars;
    // Every item after the first of a quote carries its bar on through the space above it.
    for (MarkdownQuoteBar &bar : spec.quoteBars) {
        // In a quote with two paragraphs, the first item's bar has continues false and the
        // second's true; an outer quote's bar also continues on the first item of a quote nested
        // after its own text.
        bar.continues = _quotesShown.contains(bar.quote);
        if (!bar.continues)
            _quotesShown.append(bar.quote);
    }
    _items.push_back(std::move(spec));
}

} // namespace zelko
