/*
 * Finds the word or run of spaces around a position using Qt's word boundaries, within the leaf's
 * text.
 */
#include "widgets/markdown/markdown_leaf.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace zelko {

std::pair<qsizetype, qsizetype> MarkdownLeaf::wordAt(qsizetype position) const
{
    const QString all = text();
    position = std::clamp<qsizetype>(position, 0, all.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, all);
    finder.setPosition(position);
    // A boundary exactly at the position starts the word there, except at the text's end; a -1
    // from the finder falls back to 0 or the text's size.
    qsizetype start = finder.isAtBoundary() && position < all.size() ? position : finder.toPreviousBoundary();
    finder.setPosition(position);
    qsizetype end = finder.toNextBoundary();
    if (start < 0)
        start = 0;
    if (end < 0)
        end = all.size();
    return { start, end };
}

} // namespace zelko
