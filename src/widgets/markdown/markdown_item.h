#pragma once

#include "widgets/markdown/markdown_item_spec.h"
#include "widgets/markdown/markdown_leaf.h"
#include "widgets/markdown/markdown_text_leaf.h"

#include <QDeadlineTimer>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <vector>

class QPainter;

namespace zelko {

struct MarkdownPaintContext
{
    // The area to paint, in painter coordinates.
    QRectF clip;
    std::function<MarkdownSelectionRange(const MarkdownLeaf *)> selectionOf;
};

struct MarkdownHit
{
    MarkdownLeaf *leaf = nullptr;
    qsizetype position = 0;
    QString href;
};

// What a code block or a table wider than the view offers the scroll bar that moves it sideways.
// The offset counts from the side the content starts on (the right for a right-to-left table).
class MarkdownSideScroll
{
public:
    virtual ~MarkdownSideScroll() = default;

    virtual qreal scrollRange() const = 0;
    virtual qreal scrollOffset() const = 0;
    virtual void setScrollOffset(qreal offset) = 0;
    // Where the scroll bar goes, relative to the item (valid once laid out).
    virtual QRectF scrollBarRect() const = 0;
    virtual Qt::LayoutDirection scrollDirection() const = 0;
};

// One flattened item (see MarkdownItemSpec). Widths given here are the item's content width: the
// view's width minus the item's insets.
class MarkdownItem
{
public:
    explicit MarkdownItem(MarkdownItemSpec spec)
        : _spec(std::move(spec))
    { }
    virtual ~MarkdownItem() = default;
    MarkdownItem(const MarkdownItem &) = delete;
    MarkdownItem &operator=(const MarkdownItem &) = delete;

    const MarkdownItemSpec &spec() const { return _spec; }

    virtual qreal estimateHeight(qreal width) const = 0;
    virtual qreal layout(qreal width) = 0;
    // Lays out at least the part above `bottom` (from the item's top), and more while the deadline
    // allows, for items that can be laid out in parts; the others are laid out whole.
    virtual qreal layoutPart(qreal width, qreal bottom, QDeadlineTimer deadline)
    {
        Q_UNUSED(bottom)
        Q_UNUSED(deadline)
        return layout(width);
    }
    // Laid out whole at that width.
    virtual bool isLaidOutAt(qreal width) const = 0;
    // Laid out in part at that width, the rest still to come.
    virtual bool isPartlyLaidOutAt(qreal width) const
    {
        Q_UNUSED(width)
        return false;
    }
    // Estimated below the part laid out, for an item laid out in part.
    virtual qreal height() const = 0;
    // Exact when laid out at that width, estimated otherwise.
    qreal heightAt(qreal width) const { return isLaidOutAt(width) ? height() : estimateHeight(width); }
    virtual qreal firstLineCenter() const = 0;

    virtual void paint(QPainter &painter, QPointF topLeft, const MarkdownPaintContext &context) const = 0;
    // The nearest text position to a point relative to the item, and the link under it.
    virtual MarkdownHit hitTest(QPointF local) = 0;
    virtual void collectLeaves(std::vector<MarkdownLeaf *> &leaves) = 0;
    virtual MarkdownSideScroll *sideScroll() { return nullptr; }

private:
    MarkdownItemSpec _spec;
};

} // namespace zelko
