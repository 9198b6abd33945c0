/*
 * Holds a code block's text with carriage returns removed, split into lines with each line's start
 * offset in that text, so painting, hit testing and text() share one set of character offsets.
 * Line widths start as estimates from character advances and are replaced by measured widths when
 * lineLayout shapes a line, which only paint and hitTest trigger. layout fixes the width and
 * height, and the height gains a scroll bar row when the widest line plus padding exceeds the
 * width. The sideways scroll offset is clamped to scrollRange, which stays 0 until layout has set
 * a width.
 */
#include "widgets/markdown/markdown_code_item.h"

#include "core/theme/tall_rounded_rect.h"
#include "widgets/markdown/markdown_font_metrics.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace zelko {

namespace {

// A tab counts as four columns, both in the width estimate and as the shaped tab stop distance.
constexpr int tabColumns = 4;
// Wide enough that a NoWrap line is never broken by its line width.
constexpr qreal unboundedWidth = 1.0e6;

// A reply's blocks share a handful of language labels at one width, and fitting a label shapes it:
// fitted labels are kept (text only, nothing that holds on to a font engine), for the GUI thread
// that paints them.
const QString &fittedLabel(const QFont &font, const QString &label, qreal width)
{
    using Key = std::tuple<QFont, QString, qreal>;
    // Keyed on font, label and width together. The returned reference points into this map and
    // lasts only until a later call clears it.
    static std::map<Key, QString> fitted;
    Key key { font, label, width };
    if (const auto found = fitted.find(key); found != fitted.end())
        return found->second;
    // Clearing everything at 64 entries keeps the map to at most 64 labels.
    if (fitted.size() >= 64)
        fitted.clear();
    QString text = QFontMetricsF(font).elidedText(label, Qt::ElideRight, width);
    return fitted.emplace(std::move(key), std::move(text)).first->second;
}

} // namespace

MarkdownCodeItem::MarkdownCodeItem(
    MarkdownItemSpec spec, std::shared_ptr<const MarkdownStyle> style, MarkdownCodeItem *previous)
    : MarkdownItem(std::move(spec))
    , _style(std::move(style))
    , _code(this->spec().code)
{
    // With carriage returns removed, "a\r\nb" becomes "a\nb": lines "a" and "b" start at 0 and 2,
    // and the copied code holds no carriage returns.
    _code.remove(QLatin1Char('\r'));
    _lines = _code.split(QLatin1Char('\n'));
    const QFontMetricsF metrics(_style->codeFont);
    _monoAdvance = metrics.horizontalAdvance(QLatin1Char('M'));
    _otherAdvance = MarkdownFontMetrics::of(_style->codeFont).otherAdvance;
    _lineBox = std::ceil(_style->codeLineHeight * MarkdownFontMetrics::of(_style->codeFont).pixelSize);
    _layouts.resize(std::size_t(_lines.size()));
    _lineWidths.resize(std::size_t(_lines.size()));
    qsizetype start = 0;
    for (qsizetype i = 0; i < _lines.size(); ++i) {
        _lineStarts.push_back(start);
        // Adding 1 steps over the newline; for lines "ab" and "c" the starts are 0 and 3.
        start += _lines[i].size() + 1;
        // Lines a growing block already shaped keep their layout.
        if (previous != nullptr && i < previous->_lines.size() && previous->_lines[i] == _lines[i]
            && previous->_layouts[std::size_t(i)]) {
            // Only a line with the same index and the same text inherits a shaped layout, and its
            // measured width comes with it.
            _layouts[std::size_t(i)] = std::move(previous->_layouts[std::size_t(i)]);
            _lineWidths[std::size_t(i)] = previous->_lineWidths[std::size_t(i)];
        } else {
            _lineWidths[std::size_t(i)] = estimateLineWidth(_lines[i]);
        }
        _widestLine = std::max(_widestLine, _lineWidths[std::size_t(i)]);
    }
    // Carried over as is; layout clamps it again once the width is known.
    if (previous != nullptr)
        _scrollOffset = previous->_scrollOffset;
}

// A tab adds four monospace advances, a code unit below 0x0530 adds one, and any other adds the
// other advance. Low surrogates are skipped, so a surrogate pair counts once. With an advance of
// 7.2, "\tab" gives 4·7.2 + 2·7.2 = 43.2, rounded up to 44.
qreal MarkdownCodeItem::estimateLineWidth(QStringView line) const
{
    qreal width = 0;
    for (const QChar c : line) {
        if (c == QLatin1Char('\t'))
            width += tabColumns * _monoAdvance;
        else if (c.unicode() < 0x0530)
            width += _monoAdvance;
        else if (!c.isLowSurrogate())
            width += _otherAdvance;
    }
    return std::ceil(width);
}

QTextLayout &MarkdownCodeItem::lineLayout(int line) const
{
    // Built on first use and kept in the mutable vector, so a const paint or hit test can shape
    // lines.
    std::unique_ptr<QTextLayout> &layout = _layouts[std::size_t(line)];
    if (layout)
        return *layout;
    layout = std::make_unique<QTextLayout>(_lines[line], _style->codeFont);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(tabColumns * QFontMetricsF(_style->codeFont).horizontalAdvance(QLatin1Char(' ')));
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine textLine = layout->createLine();
    textLine.setLineWidth(unboundedWidth);
    // Centres the shaped line vertically within the fixed line box.
    textLine.setPosition(QPointF(0, (_lineBox - textLine.height()) / 2));
    // A line separator inside a code line would open further lines; they continue the first.
    for (QTextLine extra = layout->createLine(); extra.isValid(); extra = layout->createLine()) {
        extra.setLineWidth(unboundedWidth);
        extra.setPosition(QPointF(textLine.naturalTextWidth(), textLine.position().y()));
    }
    layout->endLayout();
    // The measured width replaces the estimate, and _widestLine only ever grows, so contentWidth
    // can rise after a paint but never falls.
    _lineWidths[std::size_t(line)] = std::ceil(layout->maximumWidth());
    _widestLine = std::max(_widestLine, _lineWidths[std::size_t(line)]);
    return *layout;
}

qreal MarkdownCodeItem::contentWidth() const
{
    return _widestLine + 2 * _style->codePadding;
}

qreal MarkdownCodeItem::codeTop() const
{
    return _style->codeHeaderHeight;
}

qreal MarkdownCodeItem::heightFor(bool overflowing) const
{
    // With a header of 30, three lines of 20, padding 12 and a bar of 8 when overflowing, this
    // gives 30 + 60 + 12 + 8 = 110.
    return codeTop() + qreal(_lines.size()) * _lineBox + _style->codePadding
        + (overflowing ? _style->sideScrollBarHeight : 0);
}

qreal MarkdownCodeItem::estimateHeight(qreal width) const
{
    return isLaidOutAt(width) ? _height : heightFor(contentWidth() > width);
}

qreal MarkdownCodeItem::layout(qreal width)
{
    _width = width;
    _height = heightFor(contentWidth() > width);
    // A new width can shrink scrollRange, so the kept offset is clamped again.
    setScrollOffset(_scrollOffset);
    return _height;
}

qreal MarkdownCodeItem::firstLineCenter() const
{
    return codeTop() + _lineBox / 2;
}

qreal MarkdownCodeItem::scrollRange() const
{
    // A content width of 500.4 in a width of 400 gives ceil(100.4) = 101.
    return _width < 0 ? 0 : std::max<qreal>(0, std::ceil(contentWidth() - _width));
}

void MarkdownCodeItem::setScrollOffset(qreal offset)
{
    _scrollOffset = std::clamp<qreal>(offset, 0, scrollRange());
}

QRectF MarkdownCodeItem::scrollBarRect() const
{
    const qreal inset = _style->codeRadius / 2;
    return QRectF(inset, _height - _style->sideScrollBarHeight - 1, std::max<qreal>(0, _width - 2 * inset),
        _style->sideScrollBarHeight);
}

int MarkdownCodeItem::lineAt(qreal y) const
{
    return std::clamp(int(std::floor((y - codeTop()) / _lineBox)), 0, int(_lines.size()) - 1);
}

void MarkdownCodeItem::paint(QPainter &painter, QPointF topLeft, const MarkdownPaintContext &context) const
{
    const QRectF panel(topLeft, QSizeF(_width, _height));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(_style->codeBorder, 1));
    painter.setBrush(_style->codeBackground);
    // The border on whole pixels: crisp rather than spread over two rows, and drawn as plain rows
    // between corners copied from images.
    const QRectF frame(QPointF(std::round(panel.left()), std::round(panel.top())),
        QPointF(std::round(panel.right()), std::round(panel.bottom())));
    drawTallRoundedRect(
        painter, frame.adjusted(0.5, 0.5, -0.5, -0.5), _style->codeRadius, context.clip.top(), context.clip.bottom());
    const QRectF label(panel.left() + _style->codePadding, panel.top(), panel.width() / 2, codeTop());
    // A streamed block is repainted at its bottom: its label is measured and drawn only when shown.
    if (!spec().info.isEmpty() && label.intersects(context.clip)) {
        QFont labelFont = _style->codeFont;
        // One pixel smaller than the code, but never below 9.
        labelFont.setPixelSize(std::max(9, labelFont.pixelSize() - 1));
        painter.setFont(labelFont);
        painter.setPen(_style->codeHeaderTextColor);
        // Code is left to right on every page, its language label included.
        painter.setLayoutDirection(Qt::LeftToRight);
        painter.drawText(label, Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter,
            fittedLabel(labelFont, spec().info, label.width()));
    }
    const QRectF codeArea(panel.left() + 1, panel.top() + codeTop(), panel.width() - 2,
        qreal(_lines.size()) * _lineBox + _style->codePadding / 2);
    const QRectF visible = codeArea.intersected(context.clip);
    if (visible.isEmpty()) {
        painter.restore();
        return;
    }
    painter.setClipRect(visible, Qt::IntersectClip);
    painter.setPen(_style->codeTextColor);
    const MarkdownSelectionRange selection = context.selectionOf(this);
    // Both visible edges are converted to item coordinates before looking up lines, so only the
    // rows in the clip are shaped and drawn.
    const int first = lineAt(visible.top() - topLeft.y());
    const int last = lineAt(visible.bottom() - topLeft.y());
    QTextCharFormat selected;
    selected.setBackground(_style->selectionBackground);
    if (_style->selectionText.isValid())
        selected.setForeground(_style->selectionText);
    for (int i = first; i <= last; ++i) {
        QList<QTextLayout::FormatRange> selections;
        if (selection) {
            // For a line starting at 10 with 5 characters and a selection from 12 to 20: from = 2
            // and to = min(10, 6) = 6. Lines outside the selection get from ≥ to and no range.
            const qsizetype from = std::max<qsizetype>(selection->first - _lineStarts[std::size_t(i)], 0);
            // A selection running past the end of a line also covers its line break.
            const qsizetype to
                = std::min<qsizetype>(selection->second - _lineStarts[std::size_t(i)], _lines[i].size() + 1);
            if (from < to)
                selections.append(QTextLayout::FormatRange { int(from), int(to - from), selected });
        }
        const QPointF origin(
            panel.left() + _style->codePadding - _scrollOffset, panel.top() + codeTop() + i * _lineBox);
        lineLayout(i).draw(&painter, origin, selections);
    }
    painter.restore();
}

MarkdownHit MarkdownCodeItem::hitTest(QPointF local)
{
    if (local.y() < codeTop())
        return MarkdownHit { this, 0, {} };
    const int line = lineAt(local.y());
    // Below the last line the hit falls on the end of the code.
    if (local.y() > codeTop() + qreal(_lines.size()) * _lineBox)
        return MarkdownHit { this, length(), {} };
    const QTextLine textLine = lineLayout(line).lineAt(0);
    // Puts x into layout coordinates; the column is then capped at the line length, so a hit never
    // lands past the line's end.
    const qreal x = local.x() - _style->codePadding + _scrollOffset;
    const int column = x <= 0 ? 0 : textLine.xToCursor(x, QTextLine::CursorBetweenCharacters);
    return MarkdownHit { this, _lineStarts[std::size_t(line)] + std::min<qsizetype>(column, _lines[line].size()), {} };
}

QString MarkdownCodeItem::text(qsizetype from, qsizetype to) const
{
    // Out-of-range or reversed bounds are clamped, so a reversed pair returns an empty string.
    from = std::clamp<qsizetype>(from, 0, length());
    to = std::clamp<qsizetype>(to, from, length());
    return _code.mid(from, to - from);
}

} // namespace zelko
