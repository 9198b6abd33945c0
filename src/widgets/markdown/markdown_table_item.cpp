/*
 * Lays out and paints a Markdown table as a grid of text leaves, one per cell. The constructor
 * builds the cells and takes over those of the previous build whose content is unchanged. layout
 * measures every cell once, derives column widths and row heights, and then sets the scroll
 * offset, which lays out only the columns in view. paint, hitTest and the scroll geometry all work
 * from the column and row starts that layout caches. Until the first layout _width is -1, and
 * paint, hitTest and scrollRange return early or empty.
 */
#include "widgets/markdown/markdown_table_item.h"

#include "core/theme/tall_rounded_rect.h"
#include "widgets/markdown/markdown_flattener.h"
#include "widgets/markdown/markdown_font_metrics.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zelko {

namespace {

// One pixel, used for every grid line and for the frame.
constexpr qreal border = 1;

// Wraps the rows in a table block so that blockDirection can find the first strong text. When
// there is none, the constructor falls back to the given direction.
MarkdownBlock tableBlock(const MarkdownItemSpec &spec)
{
    MarkdownBlock block;
    block.kind = MarkdownBlockKind::Table;
    block.rows = spec.rows;
    return block;
}

} // namespace

MarkdownTableItem::MarkdownTableItem(MarkdownItemSpec spec, std::shared_ptr<const MarkdownStyle> style,
    Qt::LayoutDirection fallback, MarkdownTableItem *previous)
    : MarkdownItem(std::move(spec))
    , _style(std::move(style))
    , _direction(blockDirection(tableBlock(this->spec())).value_or(fallback))
    , _columns(int(this->spec().alignments.size()))
{
    // The column count is the larger of the alignment count and the widest row. Shorter rows are
    // padded with empty cells below, so every row holds exactly _columns leaves.
    for (const MarkdownTableRow &row : this->spec().rows)
        _columns = std::max(_columns, int(row.cells.size()));
    // The look of a cell depends on its alignment and on muted, and its index on the column count.
    // Old cells are therefore taken over only when all three match.
    const bool reusable = previous != nullptr && previous->_columns == _columns
        && previous->spec().alignments == this->spec().alignments && previous->spec().muted == this->spec().muted;
    const QList<MarkdownTableRow> &rows = this->spec().rows;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        std::vector<std::unique_ptr<MarkdownTextLeaf>> cells;
        MarkdownTextLook look;
        look.font = _style->bodyFont;
        // Only row 0, the header, is bold.
        if (r == 0)
            look.font.setWeight(QFont::Bold);
        look.color = this->spec().muted ? _style->mutedTextColor : _style->textColor;
        look.lineHeight = _style->tableLineHeight;
        for (int c = 0; c < _columns; ++c) {
            const MarkdownInlineText content = c < rows[r].cells.size() ? rows[r].cells[c] : MarkdownInlineText {};
            look.alignment
                = c < this->spec().alignments.size() ? this->spec().alignments[c] : MarkdownCellAlignment::Default;
            std::unique_ptr<MarkdownTextLeaf> *old = nullptr;
            // Only the row needs a bounds check: reusable already guarantees that the old table
            // has the same number of columns.
            if (reusable && std::size_t(r) < previous->_cells.size())
                old = &previous->_cells[std::size_t(r)][std::size_t(c)];
            // Cells of a table that grows while streaming keep their shaped text.
            if (old != nullptr && *old && (*old)->content() == content)
                cells.push_back(std::move(*old));
            else
                cells.push_back(std::make_unique<MarkdownTextLeaf>(content, look, _style, fallback));
            // A newline before each row's first cell and a tab before the others make copied text
            // come out as tab-separated lines. MarkdownSelection::text drops the separator of the
            // first selected leaf.
            cells.back()->setSeparatorBefore(c == 0 ? QLatin1Char('\n') : QLatin1Char('\t'));
        }
        _cells.push_back(std::move(cells));
    }
    // The carried-over offset is clamped to the new range on the next layout.
    if (previous != nullptr)
        _scrollOffset = previous->_scrollOffset;
}

// Before layout, every row counts as one line. Example, with the stock 15 px body font: 1.6 × 15 =
// 24 px, plus 2 × 6 px padding and a 1 px border, is 37 px per row, so 3 rows and the closing
// border come to 112 px.
qreal MarkdownTableItem::estimateHeight(qreal width) const
{
    if (isLaidOutAt(width))
        return _height;
    const qreal lineBox = _style->tableLineHeight * MarkdownFontMetrics::of(_style->bodyFont).pixelSize;
    return qreal(_cells.size()) * (lineBox + 2 * _style->tableCellPaddingY + border) + border;
}

void MarkdownTableItem::measureCells()
{
    // Measures do not depend on width, so they are taken once per item and serve every later
    // layout.
    if (!_measures.empty())
        return;
    const auto measure = [](MarkdownTextLeaf &leaf) {
        return CellMeasure { leaf.naturalWidth(), leaf.longestWordWidth(), leaf.unwrappedHeight() };
    };
    // Plain texts (no styles, links or code) look alike wherever they repeat in the header or the
    // body; a cell already measured (kept from the table before) keeps its own measure.
    QHash<QString, CellMeasure> plain[2];
    _measures.resize(_cells.size());
    for (std::size_t r = 0; r < _cells.size(); ++r) {
        // The header and the body keep separate caches because header text is bold, so the same
        // words measure differently there.
        QHash<QString, CellMeasure> &known = plain[r == 0 ? 0 : 1];
        for (const auto &cell : _cells[r]) {
            const MarkdownInlineText &content = cell->content();
            const bool isPlain = content.runs.size() <= 1
                && (content.runs.isEmpty()
                    || (content.runs.front().styles == MarkdownInlineStyles() && content.runs.front().href.isEmpty()));
            // A cell with styles, a link or several runs, or one already measured, is measured on
            // its own.
            if (!isPlain || cell->isMeasured()) {
                _measures[r].push_back(measure(*cell));
                continue;
            }
            // Example: a column that repeats "Yes" down a hundred body rows is shaped once.
            auto found = known.constFind(content.text);
            if (found == known.constEnd())
                found = known.insert(content.text, measure(*cell));
            _measures[r].push_back(*found);
        }
    }
}

std::vector<qreal> MarkdownTableItem::columnWidths(qreal available)
{
    measureCells();
    const qreal padding = 2 * _style->tableCellPaddingX;
    // Both vectors start at the padding, so an empty column still takes its padding width.
    std::vector<qreal> natural(std::size_t(_columns), padding);
    std::vector<qreal> minimum(std::size_t(_columns), padding);
    for (const std::vector<CellMeasure> &row : _measures) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            natural[c] = std::max(natural[c], row[c].natural + padding);
            // The longest word is capped at tableMaxWordWidth, so a single long word cannot force
            // an equally wide minimum.
            minimum[c] = std::max(minimum[c], std::min(row[c].longestWord, _style->tableMaxWordWidth) + padding);
        }
    }
    // A column's minimum is never allowed above its natural width.
    for (std::size_t c = 0; c < natural.size(); ++c)
        minimum[c] = std::min(minimum[c], natural[c]);
    const qreal naturalSum = std::accumulate(natural.begin(), natural.end(), 0.0);
    const qreal minimumSum = std::accumulate(minimum.begin(), minimum.end(), 0.0);
    // If the natural widths fit, they are used. If even the minimums do not fit, the table takes
    // its minimums and scrolls sideways. Otherwise the columns shrink.
    if (naturalSum <= available)
        return natural;
    if (minimumSum >= available)
        return minimum;
    // Shrink the widest columns first: find the cap under which everything fits.
    qreal low = 0;
    // Raising the cap only ever raises the sum, so a binary search over [0, widest natural]
    // converges. Example: naturals 100, 300 and 500, minimums 50 and 600 available give a cap of
    // 250, since 100 + 250 + 250 = 600.
    qreal high = *std::max_element(natural.begin(), natural.end());
    const auto widthsFor = [&](qreal cap) {
        std::vector<qreal> widths(natural.size());
        for (std::size_t c = 0; c < natural.size(); ++c)
            widths[c] = std::max(minimum[c], std::min(natural[c], cap));
        return widths;
    };
    for (int i = 0; i < 40; ++i) {
        const qreal middle = (low + high) / 2;
        const std::vector<qreal> widths = widthsFor(middle);
        (std::accumulate(widths.begin(), widths.end(), 0.0) > available ? high : low) = middle;
    }
    // low only ever holds caps that fit, starting from 0, which gives the minimum sum. Flooring
    // keeps the sum within the available width and the columns on whole pixels.
    std::vector<qreal> widths = widthsFor(low);
    for (qreal &width : widths)
        width = std::floor(width);
    return widths;
}

qreal MarkdownTableItem::layout(qreal width)
{
    if (isLaidOutAt(width))
        return _height;
    // The available width leaves out the columns + 1 vertical border lines.
    _widths = columnWidths(width - border * (_columns + 1));
    // The starts hold one entry more than there are columns: each adds its column and a border, so
    // the last entry is the table width.
    _columnStarts.assign(1, border);
    for (const qreal columnWidth : _widths)
        _columnStarts.push_back(_columnStarts.back() + columnWidth + border);
    _rowHeights.clear();
    _rowStarts.assign(1, border);
    for (std::size_t r = 0; r < _cells.size(); ++r) {
        qreal height = 0;
        for (std::size_t c = 0; c < _cells[r].size(); ++c) {
            // A cell whose text fits its column on one line (between hard breaks) is as tall as it
            // was when measured, and is laid out only when it comes into view.
            const qreal cellWidth = _widths[c] - 2 * _style->tableCellPaddingX;
            const CellMeasure &measure = _measures[r][c];
            // A cell only has to be laid out now when its text is wider than its column and must
            // wrap.
            height = std::max(
                height, measure.natural <= cellWidth ? measure.unwrappedHeight : _cells[r][c]->layout(cellWidth));
        }
        // Row heights are rounded up to whole pixels, so every row start falls on a pixel.
        _rowHeights.push_back(std::ceil(height + 2 * _style->tableCellPaddingY));
        _rowStarts.push_back(_rowStarts.back() + _rowHeights.back() + border);
    }
    _tableWidth = std::accumulate(_widths.begin(), _widths.end(), 0.0) + border * (_columns + 1);
    _width = width;
    // Room for the scroll bar, its height plus 2, is added only when the table is wider than the
    // view.
    _height = tableHeight() + (_tableWidth > width ? _style->sideScrollBarHeight + 2 : 0);
    // Re-clamps the offset to the new range and lays out the columns now in view.
    setScrollOffset(_scrollOffset);
    return _height;
}

std::pair<int, int> MarkdownTableItem::visibleColumns() const
{
    // Column starts count from the side the table starts on, and so does the scroll offset.
    const auto first = std::upper_bound(_columnStarts.begin(), _columnStarts.end(), _scrollOffset);
    const auto last = std::lower_bound(_columnStarts.begin(), _columnStarts.end(), _scrollOffset + _width);
    return { std::max(0, int(first - _columnStarts.begin()) - 1),
        std::min(_columns, int(last - _columnStarts.begin())) };
}

void MarkdownTableItem::layoutCell(int row, int column)
{
    MarkdownTextLeaf &leaf = *_cells[std::size_t(row)][std::size_t(column)];
    const qreal cellWidth = _widths[std::size_t(column)] - 2 * _style->tableCellPaddingX;
    if (!leaf.isLaidOutAt(cellWidth))
        leaf.layout(cellWidth);
}

void MarkdownTableItem::layoutVisibleCells()
{
    // Nothing can be laid out before the first layout, nor in a table without rows.
    if (_width < 0 || _cells.empty())
        return;
    const auto [first, last] = visibleColumns();
    for (int r = 0; r < int(_cells.size()); ++r) {
        for (int c = first; c < last; ++c)
            layoutCell(r, c);
    }
    // The first cell places a list item's marker.
    layoutCell(0, 0);
}

qreal MarkdownTableItem::tableHeight() const
{
    // The height is the rows plus rows + 1 horizontal borders.
    return std::accumulate(_rowHeights.begin(), _rowHeights.end(), 0.0) + border * qreal(_rowHeights.size() + 1);
}

qreal MarkdownTableItem::firstLineCenter() const
{
    // Before layout there is no first cell to ask, so the padding stands in.
    if (_cells.empty() || _rowHeights.empty())
        return _style->tableCellPaddingY;
    // The first line of the first cell, moved down by the top border and the padding.
    // layoutVisibleCells always lays out that cell.
    return border + _style->tableCellPaddingY + _cells.front().front()->firstLineCenter();
}

qreal MarkdownTableItem::tableLeft() const
{
    // A left-to-right table moves left as the offset grows. A right-to-left table has its right
    // edge on the view's right edge at offset 0 and moves right as the offset grows. Example: view
    // 300 and table 500 give -200 at offset 0 and 0 at offset 200.
    return _direction == Qt::RightToLeft ? _width - _tableWidth + _scrollOffset : -_scrollOffset;
}

qreal MarkdownTableItem::columnLeft(int column) const
{
    const qreal before = _columnStarts[std::size_t(column)];
    // Mirrors the column: in a right-to-left table its start is measured from the right edge.
    if (_direction == Qt::RightToLeft)
        return _tableWidth - before - _widths[std::size_t(column)];
    return before;
}

qreal MarkdownTableItem::rowTop(int row) const
{
    return _rowStarts[std::size_t(row)];
}

qreal MarkdownTableItem::scrollRange() const
{
    // Rounded up to whole pixels for the scroll bar, and 0 before layout or when the table fits.
    return _width < 0 ? 0 : std::max<qreal>(0, std::ceil(_tableWidth - _width));
}

void MarkdownTableItem::setScrollOffset(qreal offset)
{
    // Scrolling can bring new columns into view, and those are laid out here.
    _scrollOffset = std::clamp<qreal>(offset, 0, scrollRange());
    layoutVisibleCells();
}

QRectF MarkdownTableItem::scrollBarRect() const
{
    // A strip along the bottom, across the whole view, inside the room layout added below the
    // table.
    return QRectF(0, _height - _style->sideScrollBarHeight, std::max<qreal>(0, _width), _style->sideScrollBarHeight);
}

void MarkdownTableItem::paint(QPainter &painter, QPointF topLeft, const MarkdownPaintContext &context) const
{
    if (_width < 0 || _cells.empty())
        return;
    // Painting is cut to the view's width rather than the table's, and to the context's clip.
    const QRectF visible = QRectF(topLeft, QSizeF(_width, tableHeight())).intersected(context.clip);
    if (visible.isEmpty())
        return;
    painter.save();
    painter.setClipRect(visible, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF table(topLeft.x() + tableLeft(), topLeft.y(), _tableWidth, tableHeight());
    const QRectF frame = table.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    // The header is the rounded frame's fill cut to the header's rows; the rules run inside the frame's
    // border, between its corners (every column is wider than a corner), so nothing needs a rounded
    // clip, whose mask would be drawn, and drawn again on restoring, on every repaint.
    painter.save();
    // The rounded fill is cut to the top border and the header row, so only the top corners of the
    // header show rounded.
    painter.setClipRect(
        QRectF(table.left(), table.top(), table.width(), border + _rowHeights.front()), Qt::IntersectClip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_style->tableHeaderBackground);
    painter.drawRoundedRect(frame, _style->tableRadius, _style->tableRadius);
    painter.restore();
    const QRectF inside = table.adjusted(border, border, -border, -border);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Each rule lies on the border line just above a row, starting with the second row.
    for (std::size_t r = 1; r < _rowHeights.size(); ++r)
        painter.fillRect(
            QRectF(inside.left(), table.top() + rowTop(int(r)) - border, inside.width(), border), _style->tableBorder);
    const auto [firstColumn, lastColumn] = visibleColumns();
    // Vertical rules are drawn only for visible columns, on the column's starting side, which is
    // its right side in a right-to-left table.
    for (int c = firstColumn; c < lastColumn; ++c) {
        const qreal left = table.left() + columnLeft(c);
        if (c > 0)
            painter.fillRect(QRectF(_direction == Qt::RightToLeft ? left + _widths[std::size_t(c)] : left - border,
                                 inside.top(), border, inside.height()),
                _style->tableBorder);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(_style->tableBorder, border));
    painter.setBrush(Qt::NoBrush);
    drawTallRoundedRect(painter, frame, _style->tableRadius, visible.top(), visible.bottom());
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (std::size_t r = 0; r < _cells.size(); ++r) {
        const qreal top = table.top() + rowTop(int(r));
        // Rows wholly above or below the visible area are skipped.
        if (top > visible.bottom() || top + _rowHeights[r] < visible.top())
            continue;
        for (int c = firstColumn; c < lastColumn; ++c) {
            const MarkdownTextLeaf &leaf = *_cells[r][std::size_t(c)];
            const QPointF origin(
                table.left() + columnLeft(c) + _style->tableCellPaddingX, top + _style->tableCellPaddingY);
            // paint is const and never lays out: setScrollOffset has already laid out every
            // visible cell.
            leaf.paint(painter, origin, context.selectionOf(&leaf), visible);
        }
    }
    painter.restore();
}

MarkdownHit MarkdownTableItem::hitTest(QPointF local)
{
    if (_width < 0 || _cells.empty())
        return {};
    const QPointF inTable(local.x() - tableLeft(), local.y());
    // Picks the first row whose bottom lies below the point. A point past the last row lands in
    // the last row, and one above the table in row 0.
    int row = int(_cells.size()) - 1;
    for (int r = 0; r < int(_cells.size()); ++r) {
        if (inTable.y() < rowTop(r) + _rowHeights[std::size_t(r)]) {
            row = r;
            break;
        }
    }
    int column = 0;
    qreal nearest = -1;
    // Picks the nearest column by horizontal distance, which is 0 inside a column. On a tie the
    // earlier column wins, so a point outside the table still lands on an edge column.
    for (int c = 0; c < _columns; ++c) {
        const qreal left = columnLeft(c);
        const qreal distance = inTable.x() < left          ? left - inTable.x()
            : inTable.x() > left + _widths[std::size_t(c)] ? inTable.x() - left - _widths[std::size_t(c)]
                                                           : 0;
        if (nearest < 0 || distance < nearest) {
            nearest = distance;
            column = c;
        }
    }
    // The cell hit may not have been laid out yet, and positionAt needs its layout.
    layoutCell(row, column);
    MarkdownTextLeaf &leaf = *_cells[std::size_t(row)][std::size_t(column)];
    const QPointF inCell
        = inTable - QPointF(columnLeft(column) + _style->tableCellPaddingX, rowTop(row) + _style->tableCellPaddingY);
    // Position and link are looked up in cell coordinates, past the cell's padding.
    return MarkdownHit { &leaf, leaf.positionAt(inCell), leaf.linkAt(inCell) };
}

void MarkdownTableItem::collectLeaves(std::vector<MarkdownLeaf *> &leaves)
{
    // Leaves go out row by row, left to right in column order, so a selection across cells reads
    // row by row.
    for (auto &row : _cells) {
        for (auto &cell : row)
            leaves.push_back(cell.get());
    }
}

} // namespace zelko
