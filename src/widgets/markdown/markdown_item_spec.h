#pragma once

#include "widgets/markdown/markdown_block.h"

#include <QList>
#include <QString>

namespace zelko {

enum class MarkdownItemKind : quint8
{
    Text,
    Code,
    Table,
    Rule
};

// A quote bar beside an item, at a distance from the view's right edge; continues is set when the
// item above belongs to the same quote, so the bar runs on through the space between them.
struct MarkdownQuoteBar
{
    qreal rightOffset = 0;
    bool continues = false;
    // Tells quotes apart within one top-level block.
    int quote = 0;

    bool operator==(const MarkdownQuoteBar &) const = default;
};

enum class MarkdownMarkerKind : quint8
{
    None,
    Bullet,
    Number,
    OpenTask,
    DoneTask
};

// The bullet, number or task box drawn beside the first item of a list item, in the list indent
// on the side the item's direction starts from.
struct MarkdownListMarker
{
    MarkdownMarkerKind kind = MarkdownMarkerKind::None;
    // The number with its full stop.
    QString text;
    // Nesting of bullet lists, from 1: a disc, a circle, then a square.
    int level = 1;
    Qt::LayoutDirection direction = Qt::LeftToRight;

    bool operator==(const MarkdownListMarker &) const = default;
};

// One item of the flattened document: a leaf block with everything its containers (lists,
// quotes) give it: insets from both edges, the space above it, its marker and quote bars. Items
// are the unit the view lays out lazily and rebuilds while a reply streams; an item whose spec is
// unchanged is kept as it is.
struct MarkdownItemSpec
{
    MarkdownItemKind kind = MarkdownItemKind::Text;
    // Text: the content, heading level (0 for a paragraph), muted inside quotes.
    MarkdownInlineText content;
    int headingLevel = 0;
    bool muted = false;
    // Code.
    QString code;
    QString info;
    // Table.
    QList<MarkdownCellAlignment> alignments;
    QList<MarkdownTableRow> rows;

    qreal leftInset = 0;
    qreal rightInset = 0;
    qreal spaceAbove = 0;
    MarkdownListMarker marker;
    QList<MarkdownQuoteBar> quoteBars;

    bool operator==(const MarkdownItemSpec &) const = default;
};

} // namespace zelko
