#pragma once

#include "widgets/markdown/markdown_block.h"
#include "widgets/markdown/markdown_layout_text.h"
#include "widgets/markdown/markdown_leaf.h"
#include "widgets/markdown/markdown_style.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace zelko {

// How one paragraph-like text looks: its base font and colour, its line height (a multiple of the
// font's pixel size) and, for table cells, the column's alignment.
struct MarkdownTextLook
{
    QFont font;
    QColor color;
    qreal lineHeight = 1.9;
    MarkdownCellAlignment alignment = MarkdownCellAlignment::Default;

    bool operator==(const MarkdownTextLook &) const = default;
};

using MarkdownSelectionRange = std::optional<std::pair<qsizetype, qsizetype>>;

// One paragraph, heading, list-item paragraph or table cell, laid out with QTextLayout in the
// direction of its first strong character. The layout is built the first time it is needed and
// kept for the last width.
//
// A very long text (a reply that never breaks its paragraph) is laid out in pieces of a few
// thousand characters, each a QTextLayout of its own that starts where a line of the previous one
// ended, and only as far down as it is needed: the first screen of a megabyte paragraph costs what
// its first lines cost. Until the last piece is laid out, the height of the rest is estimated from
// the part already laid out.
class MarkdownTextLeaf final : public MarkdownLeaf
{
public:
    MarkdownTextLeaf(MarkdownInlineText content, MarkdownTextLook look, std::shared_ptr<const MarkdownStyle> style,
        Qt::LayoutDirection fallback);

    const MarkdownInlineText &content() const { return _content; }
    Qt::LayoutDirection direction() const { return _direction; }
    qreal lineBox() const;

    qreal estimateHeight(qreal width) const;
    // Lays the text out for a width (cached) and returns its height.
    qreal layout(qreal width);
    // Lays the text out for a width at least down to `bottom` (from its top), and further while
    // the deadline allows; at least one more piece is laid out on each call. Returns the height,
    // estimated below the laid-out part.
    qreal layoutPart(qreal width, qreal bottom, QDeadlineTimer deadline);
    // Laid out whole at that width.
    bool isLaidOutAt(qreal width) const;
    bool isPartlyLaidOutAt(qreal width) const { return isStartedAt(width) && !_laidWhole; }
    qreal height() const;
    // The width of the text on one line, and of its widest word (capped by the caller).
    qreal naturalWidth();
    qreal longestWordWidth();
    bool isMeasured() const { return _naturalWidth >= 0; }
    // The height at any width the natural width fits in (valid once measured).
    qreal unwrappedHeight() const { return _unwrappedHeight; }
    // Distance from the top to the middle of the first line, for list markers.
    qreal firstLineCenter() const;

    // How far down from its top this leaf, laid out at `width`, shows what `next` would show in its
    // place: the top of the first line that may come out differently (0 when nothing is known to
    // stay). Lines end at the same places and look the same as long as the text up to the next
    // break opportunity and the strong characters that settle the direction of what precedes them
    // are the same; so the first line that may differ holds the space before the word in which the
    // two texts part (or its last strong character, when only digits, punctuation or spaces follow).
    qreal keptHeightFor(const MarkdownTextLeaf &next, qreal width) const;

    void paint(QPainter &painter, QPointF topLeft, const MarkdownSelectionRange &selection, const QRectF &clip) const;
    qsizetype positionAt(QPointF local) const;
    QString linkAt(QPointF local) const;

    qsizetype length() const override { return _content.text.size(); }
    using MarkdownLeaf::text;
    QString text(qsizetype from, qsizetype to) const override;

private:
    // One QTextLayout over the layout text from `textStart`. Its first line may repeat the last
    // line of the piece before, so that the text it lays out begins with the context the whole
    // text would give it (the direction of numbers and punctuation depends on what precedes
    // them); that line is laid out far above and never shown. Unless it is the last piece, one
    // more line follows its own, far below, so that QTextLayout does not treat its last own line
    // as the paragraph's last (which places the cursor and paints a selection differently). Its
    // own lines hold the text from `start` to `end`.
    struct Piece
    {
        qsizetype textStart = 0;
        qsizetype start = 0;
        qsizetype end = 0;
        int contextLines = 0;
        int trailingLines = 0;
        // Index of its first own line among the leaf's lines.
        int firstLine = 0;
        QTextLayout *layout = nullptr;
        // Null when the piece is the whole text's layout.
        std::unique_ptr<QTextLayout> owned;

        int ownLineCount() const { return layout->lineCount() - contextLines - trailingLines; }
    };

    enum class PieceResult
    {
        Kept,
        // Not the last piece, and it ends no line early enough to be sure of it.
        TooShort,
        // The repeated line did not end where the piece's own text starts.
        ContextMoved,
    };

    struct LineBox
    {
        qreal top = 0;
        qreal height = 0;
        int piece = 0;
    };

    void ensureLayoutText();
    QTextOption textOption(bool wrap) const;
    std::unique_ptr<QTextLayout> makeLayout(qsizetype start, qsizetype end) const;
    void startLayout(qreal width);
    void layoutNextPiece();
    bool reuseMeasuredLines();
    PieceResult layoutPiece(Piece piece, bool last);
    bool isStartedAt(qreal width) const;
    int lineAt(qreal y) const;
    // The laid-out line at y (nearest), as a line of its piece's layout.
    QTextLine textLineAt(qreal y, const Piece **piece) const;
    bool isPieceInClip(const Piece &piece, QPointF topLeft, const QRectF &clip) const;
    void paintCodeBackgrounds(QPainter &painter, QPointF topLeft, const QRectF &clip) const;

    MarkdownInlineText _content;
    MarkdownTextLook _look;
    std::shared_ptr<const MarkdownStyle> _style;
    Qt::LayoutDirection _direction;
    // Measured once: estimates are asked for at every change of the view's width.
    mutable qreal _estimatedWidth = -1;
    mutable qsizetype _hardBreaks = 0;
    mutable qreal _lineBox = -1;
    std::optional<MarkdownLayoutText> _layoutText;
    // The whole text as one layout, kept for measuring natural widths (and reused as the only
    // piece of a text short enough to be laid out whole).
    std::unique_ptr<QTextLayout> _wholeLayout;
    std::vector<Piece> _pieces;
    std::vector<LineBox> _lines;
    // Layout position where the next piece starts; the text's length once laid out whole.
    qsizetype _laidEnd = 0;
    bool _laidWhole = false;
    qreal _width = -1;
    qreal _height = 0;
    qreal _naturalWidth = -1;
    qreal _unwrappedHeight = 0;
    // The whole text's layout holds the lines it was measured with, one between hard breaks.
    bool _measuredLines = false;
    qreal _longestWord = -1;
};

} // namespace zelko
