#pragma once

#include "widgets/markdown/markdown_leaf.h"
#include "widgets/markdown/markdown_text_leaf.h"

#include <compare>
#include <vector>

namespace zelko {

struct MarkdownTextPosition
{
    int leaf = -1;
    qsizetype offset = 0;

    auto operator<=>(const MarkdownTextPosition &) const = default;
};

// A selection across the leaves of a view, from where it was started (the anchor) to where it
// was taken (the focus), in either order.
class MarkdownSelection
{
public:
    bool isEmpty() const { return _anchor == _focus; }
    void clear() { _anchor = _focus = MarkdownTextPosition {}; }
    void select(MarkdownTextPosition anchor, MarkdownTextPosition focus);
    void moveFocus(MarkdownTextPosition focus) { _focus = focus; }

    MarkdownTextPosition anchor() const { return _anchor; }
    MarkdownTextPosition start() const { return std::min(_anchor, _focus); }
    MarkdownTextPosition end() const { return std::max(_anchor, _focus); }

    // The selected part of a leaf, if any.
    MarkdownSelectionRange rangeOf(const MarkdownLeaf &leaf) const;
    // The selected text, leaves joined by their separators.
    QString text(const std::vector<MarkdownLeaf *> &leaves) const;

private:
    MarkdownTextPosition _anchor;
    MarkdownTextPosition _focus;
};

} // namespace zelko
