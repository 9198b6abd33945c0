#pragma once

#include "widgets/markdown/markdown_item.h"

#include <QStringList>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace zelko {

// A code block: a tinted, bordered, rounded panel with a header (the info string) and the code
// laid out left to right whatever the page direction, never wrapped, moved sideways instead.
// Lines are shaped only when they are painted or hit, and a block that grows while streaming
// keeps the lines it already shaped.
class MarkdownCodeItem final : public MarkdownItem, public MarkdownSideScroll, public MarkdownLeaf
{
public:
    MarkdownCodeItem(
        MarkdownItemSpec spec, std::shared_ptr<const MarkdownStyle> style, MarkdownCodeItem *previous = nullptr);

    // The code as it is copied.
    const QString &code() const { return _code; }
    qreal contentWidth() const;
    qreal lineBox() const { return _lineBox; }
    // Where the code lines start, relative to the item.
    qreal codeTop() const;

    qreal estimateHeight(qreal width) const override;
    qreal layout(qreal width) override;
    bool isLaidOutAt(qreal width) const override { return _width >= 0 && qFuzzyCompare(_width, width); }
    qreal height() const override { return _height; }
    qreal firstLineCenter() const override;

    void paint(QPainter &painter, QPointF topLeft, const MarkdownPaintContext &context) const override;
    MarkdownHit hitTest(QPointF local) override;
    void collectLeaves(std::vector<MarkdownLeaf *> &leaves) override { leaves.push_back(this); }
    MarkdownSideScroll *sideScroll() override { return this; }

    qreal scrollRange() const override;
    qreal scrollOffset() const override { return _scrollOffset; }
    void setScrollOffset(qreal offset) override;
    QRectF scrollBarRect() const override;
    Qt::LayoutDirection scrollDirection() const override { return Qt::LeftToRight; }

    qsizetype length() const override { return _code.size(); }
    using MarkdownLeaf::text;
    QString text(qsizetype from, qsizetype to) const override;

private:
    QTextLayout &lineLayout(int line) const;
    qreal estimateLineWidth(QStringView line) const;
    qreal heightFor(bool overflowing) const;
    int lineAt(qreal y) const;

    std::shared_ptr<const MarkdownStyle> _style;
    QString _code;
    QStringList _lines;
    std::vector<qsizetype> _lineStarts;
    mutable std::vector<std::unique_ptr<QTextLayout>> _layouts;
    mutable std::vector<qreal> _lineWidths;
    mutable qreal _widestLine = 0;
    qreal _monoAdvance;
    qreal _otherAdvance;
    qreal _lineBox;
    qreal _width = -1;
    qreal _height = 0;
    qreal _scrollOffset = 0;
};

} // namespace zelko
