/*
 * Turns parsed Markdown blocks into a compact text form so tests can compare parser results as
 * strings. dumpBlocks walks the top-level blocks and hands each to dumpBlock. dumpBlock writes one
 * line per block, then recurses into its children one level deeper. Paragraphs, headings and table
 * cells render their inline runs through dumpInline, which wraps each run's text in marks for its
 * styles.
 */
#pragma once

#include "widgets/markdown/markdown_block.h"

#include <QStringList>

#include <vector>

namespace zelko::test {

// A compact text form of parsed blocks for readable expectations: one line per block, indented
// by nesting; inline styles as marks: **bold**, _italic_, ~~strike~~, `code`, [text](href),
// <address> for a bare address.
inline QString dumpInline(const MarkdownInlineText &content)
{
    // Each run is a slice of the shared text given by its start and length, so the output is the
    // runs concatenated in order, each decorated on its own; an empty run list gives an empty
    // string.
    QString out;
    for (const MarkdownRun &run : content.runs) {
        QString piece = content.text.mid(run.start, run.length);
        // Newlines become the two characters backslash and n, so a block always stays on one
        // output line.
        piece.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        // Marks nest from the inside out: code, bold, italic, strike, then address or link. For
        // example, a Bold|Italic run "x" prints as _**x**_, and a Code|Link run prints as
        // [`x`](href).
        if (run.styles.testFlag(MarkdownInlineStyle::Code))
            piece = QLatin1Char('`') + piece + QLatin1Char('`');
        if (run.styles.testFlag(MarkdownInlineStyle::Bold))
            piece = QStringLiteral("**") + piece + QStringLiteral("**");
        if (run.styles.testFlag(MarkdownInlineStyle::Italic))
            piece = QLatin1Char('_') + piece + QLatin1Char('_');
        if (run.styles.testFlag(MarkdownInlineStyle::Strike))
            piece = QStringLiteral("~~") + piece + QStringLiteral("~~");
        // Url is tested before Link, so a run carrying both prints in the address form
        // "<text>(href)".
        if (run.styles.testFlag(MarkdownInlineStyle::Url))
            piece = QLatin1Char('<') + piece + QStringLiteral(">(") + run.href + QLatin1Char(')');
        else if (run.styles.testFlag(MarkdownInlineStyle::Link))
            piece = QLatin1Char('[') + piece + QStringLiteral("](") + run.href + QLatin1Char(')');
        out += piece;
    }
    return out;
}

// Appends this block's line to lines and then each child's lines depth + 1 deep, two spaces per
// level, so siblings keep document order.
inline void dumpBlock(const MarkdownBlock &block, int depth, QStringList &lines)
{
    const QString indent(depth * 2, QLatin1Char(' '));
    switch (block.kind) {
    case MarkdownBlockKind::Paragraph:
        lines << indent + QStringLiteral("p ") + dumpInline(block.content);
        break;
    case MarkdownBlockKind::Heading:
        // The heading level is printed as a number, so a level-2 heading with text "t" gives "h2
        // t".
        lines << indent + QStringLiteral("h%1 ").arg(block.headingLevel) + dumpInline(block.content);
        break;
    case MarkdownBlockKind::BulletList:
        lines << indent + (block.tight ? QStringLiteral("ul tight") : QStringLiteral("ul loose"));
        break;
    case MarkdownBlockKind::OrderedList:
        lines << indent + QStringLiteral("ol %1 %2").arg(block.listStart).arg(block.tight ? "tight" : "loose");
        break;
    case MarkdownBlockKind::ListItem:
        lines << indent
                + (block.task == MarkdownTaskState::None        ? QStringLiteral("li")
                        : block.task == MarkdownTaskState::Open ? QStringLiteral("li [ ]")
                                                                : QStringLiteral("li [x]"));
        break;
    case MarkdownBlockKind::Quote:
        lines << indent + QStringLiteral("quote");
        break;
    case MarkdownBlockKind::Code:
        // The info string and the code are separated by '|'. The code is copied before replace
        // because block is const; its newlines are escaped as in dumpInline.
        lines << indent + QStringLiteral("code ") + block.info + QLatin1Char('|')
                + QString(block.code).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        break;
    case MarkdownBlockKind::ThematicBreak:
        lines << indent + QStringLiteral("hr");
        break;
    case MarkdownBlockKind::Table: {
        QStringList alignments;
        for (const MarkdownCellAlignment alignment : block.alignments)
            alignments << QStringLiteral("DLCR").mid(int(alignment), 1);
        lines << indent + QStringLiteral("table ") + alignments.join(QString());
        for (const MarkdownTableRow &row : block.rows) {
            QStringList cells;
            for (const MarkdownInlineText &cell : row.cells)
                cells << dumpInline(cell);
            // Each row is one line, two spaces deeper than the table line, with its cells between
            // bars, as in "  |a|b|".
            lines << indent + QStringLiteral("  |") + cells.join(QLatin1Char('|')) + QLatin1Char('|');
        }
        break;
    }
    }
    // Children come after every kind's own line, including table rows, so a block with both prints
    // its rows first.
    for (const MarkdownBlock &child : block.children)
        dumpBlock(child, depth + 1, lines);
}

// Top-level blocks start at depth 0, and lines are joined by '\n' with no trailing newline; an
// empty vector gives an empty string.
inline QString dumpBlocks(const std::vector<MarkdownBlockPtr> &blocks)
{
    QStringList lines;
    for (const MarkdownBlockPtr &block : blocks)
        dumpBlock(*block, 0, lines);
    return lines.join(QLatin1Char('\n'));
}

} // namespace zelko::test
