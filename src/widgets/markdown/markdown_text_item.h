/*
 * Two paragraph-level items for the markdown view. MarkdownTextItem holds one MarkdownTextLeaf and
 * passes every layout, height and paint question on to it, so the leaf alone decides when the text
 * is laid out. MarkdownRuleItem has a fixed height and no text: it records only the width it was
 * laid out at, hit tests return an empty hit, and it adds no leaves.
 */
#pragma once

#include "widgets/markdown/markdown_item.h"

#include <memory>

namespace zelko {

// A paragraph or heading (also inside list items and quotes).
class MarkdownTextItem final : public MarkdownItem
{
public:
    MarkdownTextItem(MarkdownItemSpec spec, std::shared_ptr<const MarkdownStyle> style, Qt::LayoutDirection fallback);

    MarkdownTextLeaf &leaf() { return _leaf; }
    const MarkdownTextLeaf &leaf() const { return _leaf; }

    qreal estimateHeight(qreal width) const override { return _leaf.estimateHeight(width); }
    qreal layout(qreal width) override { return _leaf.layout(width); }
    qreal layoutPart(qreal width, qreal bottom, QDeadlineTimer deadline) override
    {
        return _leaf.layoutPart(width, bottom, deadline);
    }
    bool isLaidOutAt(qreal width) const override { return _leaf.isLaidOutAt(width); }
    bool isPartlyLaidOutAt(qreal width) const override { return _leaf.isPartlyLaidOutAt(width); }
    qreal height() const override { return _leaf.height(); }
    qreal firstLineCenter() const override { return _leaf.firstLineCenter(); }

    void paint(QPainter &painter, QPointF topLeft, const MarkdownPaintContext &context) const override;
    MarkdownHit hitTest(QPointF local) override;
    // The leaf is the only one this item adds, so anything that walks leaves reaches this text
    // through this pointer, which stays valid as long as the item does.
    void collectLeaves(std::vector<MarkdownLeaf *> &leaves) override { leaves.push_back(&_leaf); }

private:
    MarkdownTextLeaf _leaf;
};

// A thematic break: a thin line across the content width.
class MarkdownRuleItem final : public MarkdownItem
{
public:
    MarkdownRuleItem(MarkdownItemSpec spec, std::shared_ptr<const MarkdownStyle> style);

    qreal estimateHeight(qreal) const override { return _height; }
    qreal layout(qreal width) override;
    // _width starts at -1, which no non-negative width matches, so a rule counts as laid out only
    // after layout has recorded a width.
    bool isLaidOutAt(qreal width) const override { return qFuzzyCompare(_width, width); }
    qreal height() const override { return _height; }
    qreal firstLineCenter() const override { return _height / 2; }

    void paint(QPainter &painter, QPointF topLeft, const MarkdownPaintContext &context) const override;
    MarkdownHit hitTest(QPointF) override { return {}; }
    void collectLeaves(std::vector<MarkdownLeaf *> &) override { }

private:
    std::shared_ptr<const MarkdownStyle> _style;
    // -1 until layout records the width it was given.
    qreal _width = -1;
    qreal _height;
};

} // namespace zelko
