#include "widgets/markdown/markdown_layout_text.h"

#include "core/text/long_word_breaks.h"

#include <algorithm>

namespace zelko {

MarkdownLayoutText::MarkdownLayoutText(QList<qsizetype> breaks)
    : _breaks(std::move(breaks))
{ }

void MarkdownLayoutText::append(QStringView piece, const QTextCharFormat &format)
{
    if (piece.isEmpty())
        return;
    const qsizetype start = text.size();
    const qsizetype visible = start - hidden.size();
    qsizetype from = 0;
    for (; _nextBreak < _breaks.size() && _breaks.at(_nextBreak) < visible + piece.size(); ++_nextBreak) {
        const qsizetype at = std::max<qsizetype>(_breaks.at(_nextBreak) - visible, from);
        text += piece.sliced(from, at - from);
        hidden.append(text.size());
        text += LongWordBreaks::zeroWidthSpace;
        from = at;
    }
    text += piece.sliced(from);
    // The breaks take the piece's format, so it stays one range.
    if (format.propertyCount() > 0)
        formats.append(QTextLayout::FormatRange { int(start), int(text.size() - start), format });
}

void MarkdownLayoutText::appendHidden(QChar character, const QTextCharFormat &format)
{
    hidden.append(text.size());
    if (format.propertyCount() > 0)
        formats.append(QTextLayout::FormatRange { int(text.size()), 1, format });
    text += character;
}

qsizetype MarkdownLayoutText::toLayout(qsizetype visible, bool rangeEnd) const
{
    // The k-th invisible character stands in front of visible position hidden[k] - k, which never
    // decreases with k: the ones in front of `visible` are a prefix of the list.
    qsizetype low = 0;
    qsizetype high = hidden.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        const qsizetype before = hidden.at(middle) - middle;
        if (rangeEnd ? before < visible : before <= visible)
            low = middle + 1;
        else
            high = middle;
    }
    return std::min(visible + low, text.size());
}

qsizetype MarkdownLayoutText::toVisible(qsizetype layout) const
{
    const auto before = std::lower_bound(hidden.begin(), hidden.end(), layout) - hidden.begin();
    return layout - before;
}

} // namespace zelko
