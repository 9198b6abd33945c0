/*
 * Lays out one inline markdown text with QTextLayout and answers height, painting, cursor and link
 * questions about it. A layout text of at most 8192 characters is laid out as one layout. A longer
 * one is laid out in pieces: each piece starts at the start of the last line the piece before
 * kept, and _laidEnd marks where the next piece's own text begins. _lines holds every shown line's
 * box across all pieces, each tagged with its piece, and every y lookup goes through it. Measuring
 * the natural width leaves unwrapped lines in the whole layout, and a later layout can reuse them
 * without shaping the text again.
 */
#include "widgets/markdown/markdown_text_leaf.h"

#include "core/text/shared_prefix.h"
#include "widgets/markdown/markdown_font_metrics.h"
#include "widgets/markdown/markdown_inline_layout.h"
#include "widgets/markdown/text_direction.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelko {

namespace {

// Wrapping wastes part of each line; estimates count that in so they err on the tall side less
// often than on the short side.
constexpr qreal wrapWaste = 1.08;
// The line width for measuring on one line, and the starting extremes when code backgrounds look
// for a run's left and right edges.
constexpr qreal unboundedWidth = 1.0e6;
// Texts with at most this many line-break boundaries have their longest stretch measured on the
// one-line layout.
constexpr std::size_t fewStretches = 16;
// Texts up to this many layout characters are laid out as one piece.
constexpr qsizetype wholeLength = 8192;
// The text a piece of a longer one is given: long enough that a piece costs little beyond its
// lines, short enough that the first screen does not wait for the rest.
constexpr qsizetype pieceLength = 4096;
// A piece stops after the first line that ends this close to the end of its text, so that no line
// it keeps could have been broken differently with the text that follows...
constexpr qsizetype pieceMargin = 1024;
// ...which the line breaker looks at only up to the next break opportunity: a word is at most 256
// characters long here (see LongWordBreaks), a cluster seldom more than a few.
constexpr qsizetype breakLookahead = 320;

// True when cutting at `position` would separate a high surrogate from the character after it; a
// piece end there is moved one further.
bool isHighSurrogateAt(const QString &text, qsizetype position)
{
    return position > 0 && position < text.size() && text.at(position - 1).isHighSurrogate();
}

} // namespace

MarkdownTextLeaf::MarkdownTextLeaf(MarkdownInlineText content, MarkdownTextLook look,
    std::shared_ptr<const MarkdownStyle> style, Qt::LayoutDirection fallback)
    : _content(std::move(content))
    , _look(std::move(look))
    , _style(std::move(style))
    , _direction(inlineTextDirection(_content, fallback))
{ }

// Computed once. For example, a line height of 1.9 at a 16 px font gives 30.4 px, and every line
// is at least that tall.
qreal MarkdownTextLeaf::lineBox() const
{
    if (_lineBox < 0)
        _lineBox = _look.lineHeight * MarkdownFontMetrics::of(_look.font).pixelSize;
    return _lineBox;
}

// Once a layout at this width has begun, this returns its height, which is extrapolated if the
// layout is partial. Otherwise an estimated width of 1000 at width 300 gives ceil(1080 / 300) = 4
// wrapped lines; with 2 hard breaks the estimate is 6 line boxes. The width is clamped to 1 so the
// division never divides by zero.
qreal MarkdownTextLeaf::estimateHeight(qreal width) const
{
    if (isStartedAt(width))
        return height();
    if (_estimatedWidth < 0) {
        _estimatedWidth = MarkdownFontMetrics::of(_look.font).estimateWidth(_content.text);
        _hardBreaks = _content.text.count(QLatin1Char('\n'));
    }
    const qreal lines = std::max<qreal>(1, std::ceil(_estimatedWidth * wrapWaste / std::max<qreal>(width, 1)));
    return (lines + qreal(_hardBreaks)) * lineBox();
}

// Built once and kept across widths, because startLayout never clears it.
void MarkdownTextLeaf::ensureLayoutText()
{
    if (_layoutText)
        return;
    _layoutText = buildInlineLayout(_content, *_style);
}

// Format ranges are clipped to [start, end) and shifted to the piece's origin: a format over
// 100..150 in a piece starting at 120 becomes {0, 30}. partition_point skips every format that
// ends at or before start, which works only because the ends ascend.
std::unique_ptr<QTextLayout> MarkdownTextLeaf::makeLayout(qsizetype start, qsizetype end) const
{
    const QString &text = _layoutText->text;
    auto layout = std::make_unique<QTextLayout>(
        start == 0 && end == text.size() ? text : text.mid(start, end - start), _look.font);
    // Formats follow each other without overlapping, so their ends ascend as well.
    const QList<QTextLayout::FormatRange> &formats = _layoutText->formats;
    QList<QTextLayout::FormatRange> own;
    for (auto format = std::partition_point(formats.begin(), formats.end(),
             [start](const QTextLayout::FormatRange &range) { return range.start + range.length <= start; });
         format != formats.end() && format->start < end; ++format) {
        const qsizetype from = std::max<qsizetype>(format->start, start);
        const qsizetype to = std::min<qsizetype>(format->start + format->length, end);
        own.append(QTextLayout::FormatRange { int(from - start), int(to - from), format->format });
    }
    layout->setFormats(own);
    // Keeps the shaped glyphs after layout: painting would otherwise shape the text again.
    layout->setCacheEnabled(true);
    return layout;
}

// Default alignment follows the text's direction. AlignAbsolute makes AlignRight mean the right
// edge even for right-to-left text.
QTextOption MarkdownTextLeaf::textOption(bool wrap) const
{
    QTextOption option;
    option.setTextDirection(_direction);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    Qt::Alignment alignment = _direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    switch (_look.alignment) {
    case MarkdownCellAlignment::Left:
        alignment = Qt::AlignLeft;
        break;
    case MarkdownCellAlignment::Center:
        alignment = Qt::AlignHCenter;
        break;
    case MarkdownCellAlignment::Right:
        alignment = Qt::AlignRight;
        break;
    case MarkdownCellAlignment::Default:
        break;
    }
    option.setAlignment(alignment | Qt::AlignAbsolute);
    return option;
}

// An infinite bottom and no deadline keep layoutPart adding pieces until the whole text is laid
// out.
qreal MarkdownTextLeaf::layout(qreal width)
{
    return layoutPart(width, std::numeric_limits<qreal>::infinity(), QDeadlineTimer(QDeadlineTimer::Forever));
}

// The first pass always lays out a piece, so each call makes progress even when the laid-out
// height is already past bottom. After that the loop stops at the end of the text, when the
// laid-out height (not the estimate) passes bottom, or when the deadline expires.
qreal MarkdownTextLeaf::layoutPart(qreal width, qreal bottom, QDeadlineTimer deadline)
{
    if (!isStartedAt(width))
        startLayout(width);
    for (bool first = true; !_laidWhole && (_height <= bottom || first); first = false) {
        if (!first && deadline.hasExpired())
            break;
        layoutNextPiece();
    }
    return height();
}

// Keeps _layoutText and _wholeLayout, so a new width costs only new lines. naturalWidth passes -1,
// which isStartedAt never accepts, so the next layout starts again.
void MarkdownTextLeaf::startLayout(qreal width)
{
    ensureLayoutText();
    _pieces.clear();
    _lines.clear();
    _laidEnd = 0;
    _laidWhole = false;
    _width = width;
    _height = 0;
}

// A short text is one piece over _wholeLayout, marked as the last. It tries the measured lines
// first, and _measuredLines is cleared before shaping so that a failed reuse is not tried again.
void MarkdownTextLeaf::layoutNextPiece()
{
    const QString &text = _layoutText->text;
    if (text.size() <= wholeLength) {
        if (_measuredLines && reuseMeasuredLines())
            return;
        if (!_wholeLayout)
            _wholeLayout = makeLayout(0, text.size());
        _measuredLines = false;
        layoutPiece(Piece { 0, 0, 0, 0, 0, 0, _wholeLayout.get(), nullptr }, true);
        return;
    }
    qsizetype textStart = _laidEnd;
    if (!_pieces.empty()) {
        const Piece &previous = _pieces.back();
        // The index of the previous piece's last own line within its own layout. Context lines
        // come first, so they are skipped.
        const int lastOwn = previous.contextLines + previous.ownLineCount() - 1;
        textStart = previous.textStart + previous.layout->lineAt(lastOwn).textStart();
    }
    // A piece's text stays within the length QTextLayout shapes as one run, and a piece that holds
    // no line it can keep (one line longer than the margin) is given more text.
    for (qsizetype length = pieceLength;;) {
        qsizetype end = std::min(text.size(), textStart + length);
        if (isHighSurrogateAt(text, end))
            ++end;
        auto layout = makeLayout(textStart, end);
        QTextLayout *raw = layout.get();
        // A context line exists only when the new text starts before _laidEnd, that is, when it
        // repeats the previous piece's last kept line. The first piece starts at 0 == _laidEnd and
        // has none.
        const int contextLines = textStart < _laidEnd ? 1 : 0;
        switch (layoutPiece(
            Piece { textStart, _laidEnd, 0, contextLines, 0, 0, raw, std::move(layout) }, end == text.size())) {
        case PieceResult::Kept:
            return;
        case PieceResult::TooShort:
            length *= 2;
            break;
        case PieceResult::ContextMoved:
            textStart = _laidEnd;
            break;
        }
    }
}

// Lays the lines the text was measured with out again at the width, which needs no shaping; false
// (and nothing kept) when a line no longer fits.
bool MarkdownTextLeaf::reuseMeasuredLines()
{
    // Cleared first, so a failed reuse falls back to shaping and is never tried again for this
    // text. Each measured line holds the text between two hard breaks; if a new width makes a line
    // end elsewhere, the lines would wrap differently.
    _measuredLines = false;
    QTextLayout &layout = *_wholeLayout;
    layout.setTextOption(textOption(true));
    const qreal box = lineBox();
    qreal y = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        const int end = line.textStart() + line.textLength();
        line.setLineWidth(std::max<qreal>(_width, 1));
        // The line broke earlier at this width, so the unwrapped lines can't be kept. _lines is
        // emptied and _pieces is left untouched, so layoutPiece starts from a clean line list.
        if (line.textStart() + line.textLength() != end) {
            _lines.clear();
            return false;
        }
        const qreal height = std::max(box, line.height());
        line.setPosition(QPointF(0, y + (height - line.height()) / 2));
        _lines.push_back(LineBox { y, height, 0 });
        y += height;
    }
    // The whole layout becomes the only piece. It is borrowed, with a null owner, and has no
    // context or trailing lines.
    _pieces.push_back(Piece { 0, 0, layout.text().size(), 0, 0, 0, &layout, nullptr });
    _laidEnd = layout.text().size();
    _laidWhole = true;
    _height = y;
    return true;
}

// Own lines are stacked from _height down. Each is at least one line box tall and centred in its
// box. Lines start at the piece's first line in _lines, and they are dropped again whenever the
// piece isn't kept. Context lines sit at contextTop and trailing lines at trailingTop, so they are
// laid out but never hit or drawn among real lines.
MarkdownTextLeaf::PieceResult MarkdownTextLeaf::layoutPiece(Piece piece, bool last)
{
    // Far from anything painted: these lines only have to be laid out.
    constexpr qreal contextTop = -1.0e7;
    constexpr qreal trailingTop = 1.0e7;
    QTextLayout &layout = *piece.layout;
    const qsizetype available = layout.text().size();
    const qsizetype ownStart = piece.start - piece.textStart;
    layout.setTextOption(textOption(true));
    const qreal box = lineBox();
    const int pieceIndex = int(_pieces.size());
    const std::size_t firstLine = _lines.size();
    qreal y = _height;
    qsizetype end = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(_width, 1));
        end = line.textStart() + line.textLength();
        if (line.lineNumber() < piece.contextLines) {
            line.setPosition(QPointF(0, contextTop));
            // If the repeated line no longer ends where the own text starts, this piece's text
            // breaks differently from the previous piece's, and the loop stops so that the check
            // after endLayout reports ContextMoved.
            if (end != ownStart)
                break;
            continue;
        }
        const qreal height = std::max(box, line.height());
        line.setPosition(QPointF(0, y + (height - line.height()) / 2));
        _lines.push_back(LineBox { y, height, pieceIndex });
        y += height;
        // With 4096 characters and a margin of 1024, the piece stops after the first line ending
        // at 3072 or later. The one extra trailing line keeps that line from being the paragraph's
        // last.
        if (!last && end >= available - pieceMargin) {
            QTextLine trailing = layout.createLine();
            if (trailing.isValid()) {
                trailing.setLineWidth(std::max<qreal>(_width, 1));
                trailing.setPosition(QPointF(0, trailingTop));
                piece.trailingLines = 1;
            }
            break;
        }
    }
    layout.endLayout();
    // There is no own line at all, or the last line ends before the own text begins: either way
    // the context did not lead into this piece's text.
    if (piece.contextLines > 0 && (layout.lineCount() <= piece.contextLines || end < ownStart)) {
        _lines.resize(firstLine);
        return PieceResult::ContextMoved;
    }
    // Also reached when the loop ran out of text without meeting the margin (one long line ends at
    // `available`). With 4096 characters, a line ending after 3776 may have needed text past the
    // cut to find its break.
    if (!last && end > available - breakLookahead) {
        _lines.resize(firstLine);
        return PieceResult::TooShort;
    }
    // The last piece claims all of its text, so _laidEnd becomes the text's length.
    piece.end = piece.textStart + (last ? available : end);
    piece.firstLine = int(firstLine);
    _laidEnd = piece.end;
    _laidWhole = last;
    _height = y;
    _pieces.push_back(std::move(piece));
    return PieceResult::Kept;
}

// Returns 0 unless both leaves share direction and look and this one has lines at this width.
// `same` starts as the shared prefix of the visible texts and is cut back at the first run that
// differs: if only the run's length changed, to the shorter end, otherwise to the earlier start.
qreal MarkdownTextLeaf::keptHeightFor(const MarkdownTextLeaf &next, qreal width) const
{
    if (!isStartedAt(width) || _lines.empty() || next._direction != _direction || !(next._look == _look))
        return 0;
    const QString &text = _content.text;
    const QString &nextText = next._content.text;
    qsizetype same = sharedPrefixLength(text, nextText);
    const QList<MarkdownRun> &runs = _content.runs;
    const QList<MarkdownRun> &nextRuns = next._content.runs;
    for (qsizetype i = 0; i < std::min(runs.size(), nextRuns.size()); ++i) {
        const MarkdownRun &run = runs.at(i);
        const MarkdownRun &nextRun = nextRuns.at(i);
        if (run == nextRun)
            continue;
        const bool sameLook = run.start == nextRun.start && run.styles == nextRun.styles && run.href == nextRun.href;
        same = std::min(same,
            sameLook ? std::min(run.start + run.length, nextRun.start + nextRun.length)
                     : std::min(run.start, nextRun.start));
        break;
    }
    // Back to the last strong character (surrogates count as weak: an emoji is neutral), then to
    // the start of its word.
    const auto strong = [](QChar c) {
        const QChar::Direction direction = c.direction();
        return !c.isSurrogate() && (direction == QChar::DirL || direction == QChar::DirR || direction == QChar::DirAL);
    };
    // For "Hello world foo" against "Hello world bar", same is 12. Backing over the space stops
    // after "d" at 11, and backing to the word start stops at 6. The parting point is the space at
    // 5, so the first line that reaches past it, the one holding "world", is the first that may
    // change.
    qsizetype position = std::min(same, text.size());
    while (position > 0 && !strong(text.at(position - 1)))
        --position;
    while (position > 0 && !text.at(position - 1).isSpace())
        --position;
    if (position == 0)
        return 0;
    // The search is over lines in order, whose ends ascend. The first line ending past the parting
    // point gives the kept height; if none does, all laid-out lines are kept.
    const qsizetype parting = _layoutText->toLayout(position - 1, false);
    // The first laid-out line that reaches past the space before that word.
    const auto lineEnd = [this](std::size_t index) {
        const Piece &piece = _pieces[std::size_t(_lines[index].piece)];
        const QTextLine line = piece.layout->lineAt(int(index) - piece.firstLine + piece.contextLines);
        return piece.textStart + line.textStart() + line.textLength();
    };
    std::size_t low = 0;
    std::size_t high = _lines.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (lineEnd(middle) <= parting)
            low = middle + 1;
        else
            high = middle;
    }
    return low < _lines.size() ? _lines[low].top : _height;
}

// The _width >= 0 check rejects the -1 that startLayout(-1) leaves, even though qFuzzyCompare(-1,
// -1) would match.
bool MarkdownTextLeaf::isStartedAt(qreal width) const
{
    return _width >= 0 && qFuzzyCompare(_width, width);
}

bool MarkdownTextLeaf::isLaidOutAt(qreal width) const
{
    return isStartedAt(width) && _laidWhole;
}

// The rest is extrapolated per layout character: 600 px for the first 5000 of 20000 characters
// gives 600 + 600 × 15000 / 5000 = 2400.
qreal MarkdownTextLeaf::height() const
{
    if (_laidWhole || _laidEnd <= 0)
        return _height;
    // The rest is as tall, per character, as what is laid out.
    return _height + _height * qreal(_layoutText->text.size() - _laidEnd) / qreal(_laidEnd);
}

// Lays the whole text out unwrapped at unboundedWidth, one line per hard-break segment. The widest
// line gives the natural width, and the sum of the line boxes gives the unwrapped height. Both are
// cached, together with the longest word, after the first call.
qreal MarkdownTextLeaf::naturalWidth()
{
    if (_naturalWidth >= 0)
        return _naturalWidth;
    ensureLayoutText();
    if (!_wholeLayout)
        _wholeLayout = makeLayout(0, _layoutText->text.size());
    QTextLayout &layout = *_wholeLayout;
    layout.setTextOption(textOption(false));
    layout.beginLayout();
    qreal widest = 0;
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(unboundedWidth);
        widest = std::max(widest, line.naturalTextWidth());
        height += std::max(lineBox(), line.height());
    }
    // The widest unbreakable stretch. Each measure on the one-line layout walks from the line's
    // start, so that serves only a text of few stretches (most table cells); longer texts are wrapped
    // at word boundaries to no width, which puts one stretch on each line.
    const QString &text = _layoutText->text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    std::vector<qsizetype> ends;
    // Collects at most fewStretches + 1 boundaries. A seventeenth boundary is enough to choose the
    // word-wrap path without scanning the rest of a long text.
    for (qsizetype next = finder.toNextBoundary(); next > 0 && ends.size() <= fewStretches;
         next = finder.toNextBoundary())
        ends.push_back(next);
    qreal longest = 0;
    if (ends.size() <= fewStretches) {
        qsizetype previous = 0;
        for (const qsizetype next : ends) {
            // Each stretch is measured on the unwrapped line holding its start. The absolute value
            // covers right-to-left text, where the x of the end is left of the x of the start.
            const QTextLine line = layout.lineForTextPosition(int(previous));
            if (line.isValid())
                longest = std::max(longest, std::abs(line.cursorToX(int(next)) - line.cursorToX(int(previous))));
            previous = next;
        }
        layout.endLayout();
    } else {
        layout.endLayout();
        QTextOption words = textOption(false);
        // At width 0, word wrap puts each unbreakable stretch on a line of its own, so the widest
        // line is the longest stretch.
        words.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(words);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(0);
            longest = std::max(longest, line.naturalTextWidth());
        }
        layout.endLayout();
    }
    // The measuring took the lines of a text laid out as this one layout; on one line each, they
    // serve a layout at any width they fit.
    if (text.size() <= wholeLength) {
        startLayout(-1);
        _measuredLines = ends.size() <= fewStretches;
    }
    _unwrappedHeight = height;
    _naturalWidth = std::ceil(widest);
    // Capped by the widest line, so the longest word never exceeds the natural width.
    _longestWord = std::ceil(std::min(longest, widest));
    return _naturalWidth;
}

qreal MarkdownTextLeaf::longestWordWidth()
{
    naturalWidth();
    return _longestWord;
}

// Before any line is laid out, the middle of one line box is used.
qreal MarkdownTextLeaf::firstLineCenter() const
{
    if (!_lines.empty())
        return _lines.front().top + _lines.front().height / 2;
    return lineBox() / 2;
}

int MarkdownTextLeaf::lineAt(qreal y) const
{
    if (_lines.empty())
        return -1;
    const auto found = std::upper_bound(_lines.begin(), _lines.end(), y,
        [](qreal value, const LineBox &line) { return value < line.top + line.height; });
    return int(std::min<qsizetype>(found - _lines.begin(), qsizetype(_lines.size()) - 1));
}

// A line's index in _lines, minus the piece's first line and plus its context lines, gives the
// line's number within the piece's layout.
QTextLine MarkdownTextLeaf::textLineAt(qreal y, const Piece **piece) const
{
    const int index = lineAt(y);
    if (index < 0)
        return {};
    const Piece &owner = _pieces[std::size_t(_lines[std::size_t(index)].piece)];
    *piece = &owner;
    return owner.layout->lineAt(index - owner.firstLine + owner.contextLines);
}

// For each visible piece, code ranges that overlap its own text are found with partition_point
// (ranges are ordered by end). On each line of a range, the leading and trailing edges of every
// character give the box's left and right, so bidi runs are covered. The box rises from the
// baseline by the code font's ascent plus the padding. The line loop stops before the trailing
// line.
void MarkdownTextLeaf::paintCodeBackgrounds(QPainter &painter, QPointF topLeft, const QRectF &clip) const
{
    if (_layoutText->codeBackgrounds.isEmpty())
        return;
    const QFontMetricsF metrics(_style->inlineCodeFont);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(_style->inlineCodeBackground);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Piece &piece : _pieces) {
        const int lines = piece.contextLines + piece.ownLineCount();
        if (!isPieceInClip(piece, topLeft, clip))
            continue;
        const auto &codes = _layoutText->codeBackgrounds;
        for (auto code = std::partition_point(codes.begin(), codes.end(),
                 [&piece](const std::pair<qsizetype, qsizetype> &range) { return range.second <= piece.start; });
             code != codes.end() && code->first < piece.end; ++code) {
            const auto [codeStart, codeEnd] = *code;
            const qsizetype start = std::max(codeStart, piece.start) - piece.textStart;
            const qsizetype end = std::min(codeEnd, piece.end) - piece.textStart;
            for (int i = piece.layout->lineForTextPosition(int(start)).lineNumber(); i >= 0 && i < lines; ++i) {
                const QTextLine line = piece.layout->lineAt(i);
                const qsizetype from = std::max<qsizetype>(start, line.textStart());
                const qsizetype to = std::min<qsizetype>(end, line.textStart() + line.textLength());
                // This line starts at or past the code range's end, so no later line holds any of
                // it.
                if (from >= end)
                    break;
                if (from >= to)
                    continue;
                qreal left = unboundedWidth;
                qreal right = -unboundedWidth;
                for (qsizetype position = from; position < to; ++position) {
                    for (const QTextLine::Edge edge : { QTextLine::Leading, QTextLine::Trailing }) {
                        const qreal x = line.cursorToX(int(position), edge);
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
                const qreal baseline = line.y() + line.ascent();
                const QRectF box(topLeft.x() + left,
                    topLeft.y() + baseline - metrics.ascent() - _style->inlineCodePaddingY, right - left,
                    metrics.ascent() + metrics.descent() + 2 * _style->inlineCodePaddingY);
                painter.drawRoundedRect(box, _style->inlineCodeRadius, _style->inlineCodeRadius);
            }
        }
    }
    painter.restore();
}

// A null clip means everything is painted. A piece with no own lines shows nothing.
bool MarkdownTextLeaf::isPieceInClip(const Piece &piece, QPointF topLeft, const QRectF &clip) const
{
    const int count = piece.ownLineCount();
    if (count == 0)
        return false;
    if (clip.isNull())
        return true;
    const LineBox &first = _lines[std::size_t(piece.firstLine)];
    const LineBox &last = _lines[std::size_t(piece.firstLine + count - 1)];
    return topLeft.y() + first.top <= clip.bottom() && topLeft.y() + last.top + last.height >= clip.top();
}

// Code backgrounds are painted before the text so the glyphs lie on top. The selection is turned
// into layout positions, and each piece draws only its own lines, taking the selection within its
// layout's coordinates.
void MarkdownTextLeaf::paint(
    QPainter &painter, QPointF topLeft, const MarkdownSelectionRange &selection, const QRectF &clip) const
{
    if (_pieces.empty() || _width < 0)
        return;
    paintCodeBackgrounds(painter, topLeft, clip);
    qsizetype selectedFrom = 0;
    qsizetype selectedTo = 0;
    if (selection && selection->first < selection->second) {
        selectedFrom = _layoutText->toLayout(selection->first, false);
        selectedTo = _layoutText->toLayout(selection->second, true);
    }
    QTextCharFormat selected;
    selected.setBackground(_style->selectionBackground);
    if (_style->selectionText.isValid())
        selected.setForeground(_style->selectionText);
    painter.setPen(_look.color);
    for (const Piece &piece : _pieces) {
        if (!isPieceInClip(piece, topLeft, clip))
            continue;
        // A selection that goes on past the piece's own text takes in the lines around it as well,
        // so that its own lines are painted as lines in the middle of a selection.
        QList<QTextLayout::FormatRange> selections;
        const qsizetype from = selectedFrom < piece.start ? piece.textStart : selectedFrom;
        const qsizetype to = selectedTo > piece.end ? piece.textStart + piece.layout->text().size() : selectedTo;
        if (from < to && from < piece.end && to > piece.start)
            selections.append(QTextLayout::FormatRange { int(from - piece.textStart), int(to - from), selected });
        piece.layout->draw(&painter, topLeft, selections, clip);
    }
}

// A point above the text gives 0. A point below the laid-out lines gives the end of the laid-out
// part, mapped back to a visible position. Anywhere else, the cursor from the piece's line is
// mapped through toVisible and clamped to the text.
qsizetype MarkdownTextLeaf::positionAt(QPointF local) const
{
    const Piece *piece = nullptr;
    const QTextLine line = textLineAt(local.y(), &piece);
    if (!line.isValid())
        return local.y() < 0 ? 0 : length();
    if (local.y() < 0)
        return 0;
    if (local.y() >= _height)
        return _laidWhole ? length() : _layoutText->toVisible(_laidEnd);
    const int cursor = line.xToCursor(local.x(), QTextLine::CursorBetweenCharacters);
    return std::clamp<qsizetype>(_layoutText->toVisible(piece->textStart + cursor), 0, length());
}

// Only points inside the line's natural text rect count, and CursorOnCharacter picks the character
// under x. Link ranges are in layout positions, end exclusive, and the first range that matches
// wins.
QString MarkdownTextLeaf::linkAt(QPointF local) const
{
    if (_pieces.empty() || _layoutText->links.isEmpty() || local.y() < 0 || local.y() >= _height)
        return {};
    const Piece *piece = nullptr;
    const QTextLine line = textLineAt(local.y(), &piece);
    const QRectF extent = line.naturalTextRect();
    if (local.x() < extent.left() || local.x() > extent.right())
        return {};
    const qsizetype cursor = piece->textStart + line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
    for (const MarkdownLinkRange &link : _layoutText->links) {
        if (cursor >= link.start && cursor < link.end)
            return link.href;
    }
    return {};
}

// Out-of-range bounds are clamped, and a `to` before `from` gives an empty string.
QString MarkdownTextLeaf::text(qsizetype from, qsizetype to) const
{
    from = std::clamp<qsizetype>(from, 0, length());
    to = std::clamp<qsizetype>(to, from, length());
    return _content.text.mid(from, to - from);
}

} // namespace zelko
