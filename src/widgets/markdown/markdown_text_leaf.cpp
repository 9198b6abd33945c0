#include "widgets/markdown/markdown_text_leaf.h"

#include "widgets/markdown/markdown_font_metrics.h"
#include "widgets/markdown/markdown_inline_layout.h"
#include "widgets/markdown/text_direction.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace zelko {

namespace {

// Wrapping wastes part of each line; estimates count that in so they err on the tall side less
// often than on the short side.
constexpr qreal wrapWaste = 1.08;
constexpr qreal unboundedWidth = 1.0e6;
constexpr std::size_t fewStretches = 16;

} // namespace

MarkdownTextLeaf::MarkdownTextLeaf(MarkdownInlineText content, MarkdownTextLook look,
    std::shared_ptr<const MarkdownStyle> style, Qt::LayoutDirection fallback)
    : _content(std::move(content))
    , _look(std::move(look))
    , _style(std::move(style))
    , _direction(inlineTextDirection(_content, fallback))
{ }

qreal MarkdownTextLeaf::lineBox() const
{
    return _look.lineHeight * MarkdownFontMetrics::of(_look.font).pixelSize;
}

qreal MarkdownTextLeaf::estimateHeight(qreal width) const
{
    if (isLaidOutAt(width))
        return _height;
    if (_estimatedWidth < 0)
        _estimatedWidth = MarkdownFontMetrics::of(_look.font).estimateWidth(_content.text);
    const qsizetype breaks = _content.text.count(QLatin1Char('\n'));
    const qreal lines = std::max<qreal>(1, std::ceil(_estimatedWidth * wrapWaste / std::max<qreal>(width, 1)));
    return (lines + qreal(breaks)) * lineBox();
}

void MarkdownTextLeaf::ensureLayoutText()
{
    if (_layoutText)
        return;
    _layoutText = buildInlineLayout(_content, *_style);
    _layout = std::make_unique<QTextLayout>(_layoutText->text, _look.font);
    _layout->setFormats(_layoutText->formats);
    // Keeps the shaped glyphs after layout: painting would otherwise shape the text again.
    _layout->setCacheEnabled(true);
}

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

qreal MarkdownTextLeaf::layout(qreal width)
{
    if (isLaidOutAt(width))
        return _height;
    ensureLayoutText();
    _layout->setTextOption(textOption(true));
    const qreal box = lineBox();
    _lines.clear();
    qreal y = 0;
    _layout->beginLayout();
    for (QTextLine line = _layout->createLine(); line.isValid(); line = _layout->createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        const qreal height = std::max(box, line.height());
        line.setPosition(QPointF(0, y + (height - line.height()) / 2));
        _lines.push_back(LineBox { y, height });
        y += height;
    }
    _layout->endLayout();
    _width = width;
    _height = y;
    return _height;
}

bool MarkdownTextLeaf::isLaidOutAt(qreal width) const
{
    return _width >= 0 && qFuzzyCompare(_width, width);
}

qreal MarkdownTextLeaf::naturalWidth()
{
    if (_naturalWidth >= 0)
        return _naturalWidth;
    ensureLayoutText();
    _layout->setTextOption(textOption(false));
    _layout->beginLayout();
    qreal widest = 0;
    for (QTextLine line = _layout->createLine(); line.isValid(); line = _layout->createLine()) {
        line.setLineWidth(unboundedWidth);
        widest = std::max(widest, line.naturalTextWidth());
    }
    // The widest unbreakable stretch. Each measure on the one-line layout walks from the line's
    // start, so that serves only a text of few stretches (most table cells); longer texts are wrapped
    // at word boundaries to no width, which puts one stretch on each line.
    const QString &text = _layoutText->text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    std::vector<qsizetype> ends;
    for (qsizetype next = finder.toNextBoundary(); next > 0 && ends.size() <= fewStretches;
         next = finder.toNextBoundary())
        ends.push_back(next);
    qreal longest = 0;
    if (ends.size() <= fewStretches) {
        qsizetype previous = 0;
        for (const qsizetype next : ends) {
            const QTextLine line = _layout->lineForTextPosition(int(previous));
            if (line.isValid())
                longest = std::max(longest, std::abs(line.cursorToX(int(next)) - line.cursorToX(int(previous))));
            previous = next;
        }
        _layout->endLayout();
    } else {
        _layout->endLayout();
        QTextOption words = textOption(false);
        words.setWrapMode(QTextOption::WordWrap);
        _layout->setTextOption(words);
        _layout->beginLayout();
        for (QTextLine line = _layout->createLine(); line.isValid(); line = _layout->createLine()) {
            line.setLineWidth(0);
            longest = std::max(longest, line.naturalTextWidth());
        }
        _layout->endLayout();
    }
    _width = -1;
    _naturalWidth = std::ceil(widest);
    _longestWord = std::ceil(std::min(longest, widest));
    return _naturalWidth;
}

qreal MarkdownTextLeaf::longestWordWidth()
{
    naturalWidth();
    return _longestWord;
}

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

void MarkdownTextLeaf::paintCodeBackgrounds(QPainter &painter, QPointF topLeft) const
{
    if (_layoutText->codeBackgrounds.isEmpty())
        return;
    const QFontMetricsF metrics(_style->inlineCodeFont);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(_style->inlineCodeBackground);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto &[start, end] : _layoutText->codeBackgrounds) {
        for (int i = _layout->lineForTextPosition(int(start)).lineNumber(); i >= 0 && i < _layout->lineCount(); ++i) {
            const QTextLine line = _layout->lineAt(i);
            const qsizetype from = std::max<qsizetype>(start, line.textStart());
            const qsizetype to = std::min<qsizetype>(end, line.textStart() + line.textLength());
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
            const QRectF box(topLeft.x() + left, topLeft.y() + baseline - metrics.ascent() - _style->inlineCodePaddingY,
                right - left, metrics.ascent() + metrics.descent() + 2 * _style->inlineCodePaddingY);
            painter.drawRoundedRect(box, _style->inlineCodeRadius, _style->inlineCodeRadius);
        }
    }
    painter.restore();
}

void MarkdownTextLeaf::paint(
    QPainter &painter, QPointF topLeft, const MarkdownSelectionRange &selection, const QRectF &clip) const
{
    if (!_layout || _width < 0)
        return;
    paintCodeBackgrounds(painter, topLeft);
    QList<QTextLayout::FormatRange> selections;
    if (selection && selection->first < selection->second) {
        const qsizetype from = _layoutText->toLayout(selection->first, false);
        const qsizetype to = _layoutText->toLayout(selection->second, true);
        QTextCharFormat format;
        format.setBackground(_style->selectionBackground);
        if (_style->selectionText.isValid())
            format.setForeground(_style->selectionText);
        selections.append(QTextLayout::FormatRange { int(from), int(to - from), format });
    }
    painter.setPen(_look.color);
    _layout->draw(&painter, topLeft, selections, clip);
}

qsizetype MarkdownTextLeaf::positionAt(QPointF local) const
{
    const int index = lineAt(local.y());
    if (index < 0 || !_layout)
        return local.y() < 0 ? 0 : length();
    if (local.y() < 0)
        return 0;
    if (local.y() >= _height)
        return length();
    const QTextLine line = _layout->lineAt(index);
    const int cursor = line.xToCursor(local.x(), QTextLine::CursorBetweenCharacters);
    return std::clamp<qsizetype>(_layoutText->toVisible(cursor), 0, length());
}

QString MarkdownTextLeaf::linkAt(QPointF local) const
{
    if (!_layout || _layoutText->links.isEmpty() || local.y() < 0 || local.y() >= _height)
        return {};
    const QTextLine line = _layout->lineAt(lineAt(local.y()));
    const QRectF extent = line.naturalTextRect();
    if (local.x() < extent.left() || local.x() > extent.right())
        return {};
    const int cursor = line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
    for (const MarkdownLinkRange &link : _layoutText->links) {
        if (cursor >= link.start && cursor < link.end)
            return link.href;
    }
    return {};
}

QString MarkdownTextLeaf::text(qsizetype from, qsizetype to) const
{
    from = std::clamp<qsizetype>(from, 0, length());
    to = std::clamp<qsizetype>(to, from, length());
    return _content.text.mid(from, to - from);
}

} // namespace zelko
