/*
 * Builds the layout text of one paragraph run by run, giving each run a character format from
 * runFormat. Code runs go through the inline code builder. Address runs are wrapped in a
 * left-to-right isolate and its pop, both appended as hidden characters. Link runs with an href
 * are recorded as ranges.
 */
#include "widgets/markdown/markdown_inline_layout.h"

#include "core/text/long_word_breaks.h"
#include "widgets/markdown/ltr_inline_code_markdown_builder.h"

namespace zelko {

namespace {

QTextCharFormat runFormat(const MarkdownRun &run, const MarkdownStyle &style)
{
    QTextCharFormat format;
    if (run.styles.testFlag(MarkdownInlineStyle::Bold))
        format.setFontWeight(QFont::Bold);
    if (run.styles.testFlag(MarkdownInlineStyle::Italic))
        format.setFontItalic(true);
    if (run.styles.testFlag(MarkdownInlineStyle::Strike))
        format.setFontStrikeOut(true);
    if (run.styles.testFlag(MarkdownInlineStyle::Link)) {
        format.setForeground(style.linkColor);
        format.setFontUnderline(true);
    }
    return format;
}

} // namespace

MarkdownLayoutText buildInlineLayout(const MarkdownInlineText &content, const MarkdownStyle &style)
{
    constexpr QChar leftToRightIsolate(0x2066);
    constexpr QChar popDirectionalIsolate(0x2069);
    const LtrInlineCodeMarkdownBuilder codeBuilder(style);
    // Break positions are counted in the content text, which append then maps past any hidden
    // characters already added.
    MarkdownLayoutText layout(LongWordBreaks::positions(content.text));
    layout.text.reserve(content.text.size() + 8);
    for (const MarkdownRun &run : content.runs) {
        QString piece = content.text.mid(run.start, run.length);
        // A hard break becomes a Unicode line separator, so QTextLayout breaks the line while the
        // paragraph stays one.
        piece.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
        const QTextCharFormat format = runFormat(run, style);
        const qsizetype start = layout.text.size();
        if (run.styles.testFlag(MarkdownInlineStyle::Code)) {
            codeBuilder.append(layout, piece, format);
        } else if (run.styles.testFlag(MarkdownInlineStyle::Url)) {
            layout.appendHidden(leftToRightIsolate);
            layout.append(piece, format);
            layout.appendHidden(popDirectionalIsolate);
        } else {
            layout.append(piece, format);
        }
        if (run.styles.testFlag(MarkdownInlineStyle::Link) && !run.href.isEmpty())
            layout.links.append(MarkdownLinkRange { start, layout.text.size(), run.href });
    }
    return layout;
}

} // namespace zelko
