/*
 * Appends inline code to layout text as one isolated left-to-right unit. The code is set in the
 * code font but keeps the weight, italic, strike and underline of the text around it. It sits
 * between two hidden no-break spacers, each stretched by letter spacing to the horizontal padding.
 * The range from the first spacer to the end of the second is recorded for the background.
 */
#include "widgets/markdown/ltr_inline_code_markdown_builder.h"

#include <QFontMetricsF>

namespace zelko {

namespace {

constexpr QChar leftToRightIsolate(0x2066);
constexpr QChar popDirectionalIsolate(0x2069);
constexpr QChar noBreakSpace(0x00A0);

} // namespace

LtrInlineCodeMarkdownBuilder::LtrInlineCodeMarkdownBuilder(const MarkdownStyle &style)
    : _style(style)
{ }

QTextCharFormat LtrInlineCodeMarkdownBuilder::codeFormat(const QTextCharFormat &surrounding) const
{
    QTextCharFormat format = surrounding;
    format.setFont(_style.inlineCodeFont);
    // Only properties that the surrounding format sets explicitly are carried over, so unset ones
    // keep the code font's own values.
    if (surrounding.hasProperty(QTextFormat::FontWeight))
        format.setFontWeight(surrounding.fontWeight());
    if (surrounding.hasProperty(QTextFormat::FontItalic))
        format.setFontItalic(surrounding.fontItalic());
    if (surrounding.hasProperty(QTextFormat::FontStrikeOut))
        format.setFontStrikeOut(surrounding.fontStrikeOut());
    if (surrounding.hasProperty(QTextFormat::TextUnderlineStyle))
        format.setUnderlineStyle(surrounding.underlineStyle());
    return format;
}

void LtrInlineCodeMarkdownBuilder::append(
    MarkdownLayoutText &target, QStringView code, const QTextCharFormat &surrounding) const
{
    const QTextCharFormat format = codeFormat(surrounding);
    // The spacer is a no-break space whose advance is stretched (or shrunk) to the padding, so the
    // padding also keeps the code from breaking away from it.
    QTextCharFormat spacer = format;
    spacer.setFontUnderline(false);
    spacer.setFontStrikeOut(false);
    spacer.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    // Absolute letter spacing adds to the glyph's advance. For example, with a padding of 6 and a
    // no-break space 4 wide in the code font, the spacing is 2 and each spacer ends up 6 wide.
    spacer.setFontLetterSpacing(
        _style.inlineCodePaddingX - QFontMetricsF(_style.inlineCodeFont).horizontalAdvance(noBreakSpace));

    target.appendHidden(leftToRightIsolate);
    const qsizetype start = target.text.size();
    target.appendHidden(noBreakSpace, spacer);
    target.append(code, format);
    target.appendHidden(noBreakSpace, spacer);
    // The background range covers both spacers but neither isolate mark.
    target.codeBackgrounds.append({ start, target.text.size() });
    target.appendHidden(popDirectionalIsolate);
}

} // namespace zelko
