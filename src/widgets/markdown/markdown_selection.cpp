/*
 * Works out which part of each leaf a selection covers and what text it copies. Both methods first
 * order anchor and focus into start and end, so a selection dragged backwards reads the same as
 * one dragged forwards.
 */
#include "widgets/markdown/markdown_selection.h"

namespace zelko {

void MarkdownSelection::select(MarkdownTextPosition anchor, MarkdownTextPosition focus)
{
    _anchor = anchor;
    _focus = focus;
}

MarkdownSelectionRange MarkdownSelection::rangeOf(const MarkdownLeaf &leaf) const
{
    // An empty selection covers no leaf at all, even the leaf its collapsed position sits in.
    if (isEmpty())
        return std::nullopt;
    const MarkdownTextPosition from = start();
    const MarkdownTextPosition to = end();
    const int index = leaf.index();
    if (index < from.leaf || index > to.leaf)
        return std::nullopt;
    // Example: from leaf 1 offset 3 to leaf 3 offset 2 gives leaf 1 [3, length), leaf 2 [0,
    // length) and leaf 3 [0, 2).
    const qsizetype first = index == from.leaf ? from.offset : 0;
    const qsizetype last = index == to.leaf ? to.offset : leaf.length();
    // A selection that ends at offset 0 of a leaf, or an empty leaf inside it, yields nothing for
    // that leaf.
    if (first >= last)
        return std::nullopt;
    return std::pair(first, last);
}

QString MarkdownSelection::text(const std::vector<MarkdownLeaf *> &leaves) const
{
    QString result;
    if (isEmpty())
        return result;
    const MarkdownTextPosition from = start();
    const MarkdownTextPosition to = end();
    // A default position has leaf -1, so the loop starts at 0 at the lowest, and it stops at the
    // last leaf it was given.
    for (int i = std::max(0, from.leaf); i <= to.leaf && i < int(leaves.size()); ++i) {
        const MarkdownLeaf &leaf = *leaves[std::size_t(i)];
        // Separators go only between leaves and never before the first selected one.
        if (i > from.leaf)
            result += leaf.separatorBefore();
        result += leaf.text(i == from.leaf ? from.offset : 0, i == to.leaf ? to.offset : leaf.length());
    }
    return result;
}

} // namespace zelko
