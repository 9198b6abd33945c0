#include "widgets/markdown/markdown_layout_text.h"

#include <algorithm>

namespace zelko {

void MarkdownLayoutText::append(QStringView piece, const QTextCharFormat &format)
{
    if (piece.isEmpty())
        return;
    if (format.propertyCount() > 0)
        formats.append(QTextLayout::FormatRange { int(text.size()), int(piece.size()), format });
    text += piece;
}

void MarkdownLayoutText::appendHidden(QChar character, const QTextCharFormat &format)
{
    hidden.append(text.size());
    append(QStringView(&character, 1), format);
}

qsizetype MarkdownLayoutText::toLayout(qsizetype visible, bool rangeEnd) const
{
    qsizetype position = visible;
    for (const qsizetype invisible : hidden) {
        if (rangeEnd ? invisible < position : invisible <= position)
            ++position;
        else
            break;
    }
    return std::min(position, text.size());
}

qsizetype MarkdownLayoutText::toVisible(qsizetype layout) const
{
    const auto before = std::lower_bound(hidden.begin(), hidden.end(), layout) - hidden.begin();
    return layout - before;
}

} // namespace zelko
