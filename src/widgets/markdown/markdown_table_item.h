#pragma once

#include "widgets/markdown/markdown_item.h"

#include <memory>
#include <vector>

namespace zelko {

// A table: columns run in the direction of its first strong text (a Persian table starts on the
// right), each cell in its own direction and its column's alignment, borders around every cell.
// Columns take their natural width, shrink towards their longest word when space is short, and
// the table moves sideways when even that does not fit.
class MarkdownTableItem final : public MarkdownItem, public MarkdownSideScroll
{
public:
    MarkdownTableItem(MarkdownItemSpec spec, std::shared_ptr<const MarkdownStyle> style, Qt::LayoutDirection fallback,
        MarkdownTableItem *previous = nullptr);

    Qt::LayoutDirection direction() const { return _direction; }
    qreal tableWidth() const { return _tableWidth; }
    int rowCount() const { return int(_cells.size()); }
    int columnCount() const { return _columns; }
    MarkdownTextLeaf &cell(int row, int column) { return *_cells[std::size_t(row)][std::size_t(column)]; }

    qreal estimateHeight(qreal width) const override;
    qreal layout(qreal width) override;
    bool isLaidOutAt(qreal width) const override { return _width >= 0 && qFuzzyCompare(_width, width); }
    qreal height() const override { return _height; }
    qreal firstLineCenter() const override;

    void paint(QPainter &painter, QPointF topLeft, const MarkdownPaintContext &context) const override;
    MarkdownHit hitTest(QPointF local) override;
    void collectLeaves(std::vector<MarkdownLeaf *> &leaves) override;
    MarkdownSideScroll *sideScroll() override { return this; }

    qreal scrollRange() const override;
    qreal scrollOffset() const override { return _scrollOffset; }
    void setScrollOffset(qreal offset) override;
    QRectF scrollBarRect() const override;
    Qt::LayoutDirection scrollDirection() const override { return _direction; }

private:
    // What the column widths and row heights take of a cell: measured once for every text that
    // repeats in a row's kind (the header, the body) of a table.
    struct CellMeasure
    {
        qreal natural = 0;
        qreal longestWord = 0;
        qreal unwrappedHeight = 0;
    };

    void measureCells();
    std::vector<qreal> columnWidths(qreal available);
    // The columns [first, last) that show at the scroll offset.
    std::pair<int, int> visibleColumns() const;
    // Cells are laid out when they come into view; the rest are known by their measures.
    void layoutVisibleCells();
    void layoutCell(int row, int column);
    // Left edge of a column and top edge of a row, relative to the table.
    qreal columnLeft(int column) const;
    qreal rowTop(int row) const;
    qreal tableLeft() const;
    qreal tableHeight() const;

    std::shared_ptr<const MarkdownStyle> _style;
    Qt::LayoutDirection _direction;
    int _columns = 0;
    std::vector<std::vector<std::unique_ptr<MarkdownTextLeaf>>> _cells;
    std::vector<std::vector<CellMeasure>> _measures;
    std::vector<qreal> _widths;
    // The left-to-right start of every column, kept so that placing a column costs the same in a
    // table of any width.
    std::vector<qreal> _columnStarts;
    std::vector<qreal> _rowHeights;
    // The top of every row, summed once per layout for the same reason.
    std::vector<qreal> _rowStarts;
    qreal _tableWidth = 0;
    qreal _width = -1;
    qreal _height = 0;
    qreal _scrollOffset = 0;
};

} // namespace zelko
