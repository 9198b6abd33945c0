#pragma once

#include "widgets/markdown/markdown_incremental_parser.h"
#include "widgets/markdown/markdown_item.h"
#include "widgets/markdown/markdown_item_factory.h"
#include "widgets/markdown/markdown_style.h"

#include <QDeadlineTimer>

#include <memory>
#include <vector>

namespace zelko {

struct MarkdownUpdate
{
    // Items built anew (the rest were kept as they were).
    int rebuiltItems = 0;
    // Items before this one are untouched, and so is their place.
    int firstChangedItem = 0;
    // Items before this one look as they did, in the same place, and so does the top of this one
    // down to keptHeight (counted from below its space above; 0 means from above that space).
    int firstRepaintedItem = 0;
    qreal keptHeight = 0;
    // Leaves from this index on are new or moved; earlier ones are untouched.
    int firstChangedLeaf = 0;
    // Items that were replaced by a successor in the same place, and items that are gone. The
    // old pointers are no longer valid and serve as keys only.
    std::vector<std::pair<const MarkdownItem *, MarkdownItem *>> replaced;
    std::vector<const MarkdownItem *> removed;
};

// The view's document: the parsed reply flattened into items, with their vertical positions at
// the view's width. Items are laid out lazily: heights are estimated until an item is laid out
// for the current width, which happens for what is visible first and for the rest in idle time.
class MarkdownDocumentLayout
{
public:
    MarkdownDocumentLayout();
    ~MarkdownDocumentLayout();
    MarkdownDocumentLayout(const MarkdownDocumentLayout &) = delete;
    MarkdownDocumentLayout &operator=(const MarkdownDocumentLayout &) = delete;

    // Both rebuild every item.
    void setStyle(std::shared_ptr<const MarkdownStyle> style);
    void setPageDirection(Qt::LayoutDirection direction);
    const std::shared_ptr<const MarkdownStyle> &style() const { return _style; }

    MarkdownUpdate setMarkdown(const QString &markdown);
    const QString &markdown() const { return _parser.text(); }
    const std::vector<MarkdownBlockPtr> &blocks() const { return _parser.blocks(); }
    const MarkdownIncrementalParser &parser() const { return _parser; }

    int itemCount() const { return int(_items.size()); }
    MarkdownItem &item(int index) const { return *_items[std::size_t(index)].item; }
    const LtrPreMarkdownBuilder &codeBuilder() const { return _factory->codeBuilder(); }

    void setWidth(qreal width);
    qreal width() const { return _width; }
    qreal contentWidth(int index, qreal width) const;
    static qreal contentWidth(const MarkdownItemSpec &spec, qreal width);
    qreal contentLeft(int index) const;
    // Heights at any width: exact for items laid out at that width, estimated for the others.
    qreal heightForWidth(qreal width) const;
    qreal height();
    // Top of an item (below its space) at the current width.
    qreal itemTop(int index);
    QRectF itemRect(int index);
    // The item whose band (its space above, then itself) holds y, clamped to the items.
    int itemAt(qreal y);

    // Lays out the items that fall into [top, bottom] at the current width; returns the first
    // item whose height changed on the way (-1 for none).
    int layoutRange(qreal top, qreal bottom);
    // Lays out items still estimated until the deadline; true while some remain. firstChanged
    // (when given) is lowered to the first item whose height changed.
    bool refine(QDeadlineTimer deadline, int *firstChanged);
    bool isFullyLaidOut() const;
    // The width the content would take on one line each, up to limit. Short texts are measured,
    // long ones (which fill any bubble) only estimated.
    qreal idealWidth(qreal limit);

    // Every selectable leaf in reading order.
    const std::vector<MarkdownLeaf *> &leaves() const { return _leaves; }
    // The item holding a leaf (-1 for none).
    int itemOfLeaf(int leafIndex) const;
    QString plainText();

private:
    struct Entry
    {
        std::unique_ptr<MarkdownItem> item;
        int block = 0;
        int slot = 0;
        // Index of the item's first leaf.
        int firstLeaf = 0;
    };

    void rebuildAll();
    // reuse: items whose spec is unchanged are kept (not after a change of style or direction).
    void rebuildFrom(std::size_t firstBlock, MarkdownUpdate &update, bool reuse);
    // Where the first `count` placed items end, at the laid-out width.
    qreal endOfPlaced(std::size_t count) const;
    void ensurePositions();
    // Lays an item out down to `bottom` (from its top; see MarkdownItem::layoutPart); true when its
    // height changed.
    bool layoutItem(std::size_t index, qreal bottom, QDeadlineTimer deadline);

    std::shared_ptr<const MarkdownStyle> _style;
    Qt::LayoutDirection _pageDirection = Qt::LeftToRight;
    std::unique_ptr<MarkdownItemFactory> _factory;
    MarkdownIncrementalParser _parser;
    std::vector<MarkdownBlockPtr> _builtBlocks;
    std::vector<Entry> _items;
    std::vector<qreal> _tops;
    qreal _bottom = 0;
    // Items from the first on whose tops in _tops, and heights, are as they were when placed; the
    // rest (and _bottom) are placed again from the item before them.
    std::size_t _placedItems = 0;
    qreal _width = 0;
    std::size_t _refineCursor = 0;
    std::vector<MarkdownLeaf *> _leaves;
};

} // namespace zelko
