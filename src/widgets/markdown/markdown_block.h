#pragma once

#include <QFlags>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace zelko {

enum class MarkdownInlineStyle : quint8
{
    Bold = 0x01,
    Italic = 0x02,
    Strike = 0x04,
    Code = 0x08,
    Link = 0x10,
    // A link whose text is its own address: laid out left to right as one unit.
    Url = 0x20,
};
Q_DECLARE_FLAGS(MarkdownInlineStyles, MarkdownInlineStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(MarkdownInlineStyles)

// A stretch of inline text with one look. The runs of a text cover it completely, in order.
struct MarkdownRun
{
    qsizetype start = 0;
    qsizetype length = 0;
    MarkdownInlineStyles styles;
    QString href;

    bool operator==(const MarkdownRun &) const = default;
};

// Inline content: a hard line break is '\n', a soft break has already become a space.
struct MarkdownInlineText
{
    QString text;
    QList<MarkdownRun> runs;

    bool operator==(const MarkdownInlineText &) const = default;
};

enum class MarkdownBlockKind : quint8
{
    Paragraph,
    Heading,
    BulletList,
    OrderedList,
    ListItem,
    Quote,
    Code,
    Table,
    ThematicBreak,
};

enum class MarkdownCellAlignment : quint8
{
    Default,
    Left,
    Center,
    Right
};

enum class MarkdownTaskState : quint8
{
    None,
    Open,
    Done
};

struct MarkdownTableRow
{
    QList<MarkdownInlineText> cells;

    bool operator==(const MarkdownTableRow &) const = default;
};

struct MarkdownBlock
{
    MarkdownBlockKind kind = MarkdownBlockKind::Paragraph;
    int headingLevel = 0;
    int listStart = 1;
    bool tight = true;
    MarkdownTaskState task = MarkdownTaskState::None;
    // Paragraphs and headings.
    MarkdownInlineText content;
    // Code blocks: the info string and the code without its final line break.
    QString info;
    QString code;
    // Tables: the first row is the header.
    QList<MarkdownCellAlignment> alignments;
    QList<MarkdownTableRow> rows;
    // Lists hold items; items and quotes hold any blocks.
    std::vector<MarkdownBlock> children;

    bool operator==(const MarkdownBlock &) const = default;
};

using MarkdownBlockPtr = std::shared_ptr<const MarkdownBlock>;

} // namespace zelko
