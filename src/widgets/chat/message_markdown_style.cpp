/*
 * Builds the Markdown style for a message from the current theme. It starts from the built-in dark
 * or light preset and then overrides the fonts with the theme's text styles. It replaces the
 * colours with the theme's text, muted and outline colours or blends of them, and sets fixed
 * spacing values and the given language code.
 */
#include "widgets/chat/message_markdown_style.h"

#include "core/theme/zelko_theme.h"

namespace zelko {

MarkdownStyle messageMarkdownStyle(const QString &languageCode)
{
    const ThemeMode mode = ZelkoTheme::mode();
    const ThemeColors colors = ZelkoTheme::colors(mode);
    // Only the dark mode picks the dark preset and the larger blend weights below; every other
    // mode is treated as light.
    const bool dark = mode == ThemeMode::dark;
    // The starting point keeps the monospace fonts and the link blue, which the monochrome theme lacks.
    MarkdownStyle style = dark ? MarkdownStyle::dark() : MarkdownStyle::light();

    style.bodyFont = ZelkoTheme::font(TextStyle::bodyMedium);
    style.heading1Font = ZelkoTheme::font(TextStyle::titleLarge);
    style.heading2Font = ZelkoTheme::font(TextStyle::titleMedium);
    // Level two shares the title size with level three and is told apart only by its bold weight.
    style.heading2Font.setWeight(QFont::Bold);
    style.heading3Font = ZelkoTheme::font(TextStyle::titleMedium);
    style.minorHeadingFont = ZelkoTheme::font(TextStyle::bodyMedium);
    style.minorHeadingFont.setWeight(QFont::Bold);

    style.textColor = colors.text;
    style.mutedTextColor = colors.muted;
    style.codeTextColor = colors.text;
    style.codeHeaderTextColor = colors.muted;
    // Code blocks, inline code and table headers each blend the background with the text colour.
    // Dark mode uses larger weights (0.06, 0.12, 0.05 against 0.035, 0.07, 0.03) so the surfaces
    // still stand apart.
    style.codeBackground = mix(colors.background, colors.text, dark ? 0.06 : 0.035);
    style.codeBorder = colors.outline;
    style.inlineCodeBackground = mix(colors.background, colors.text, dark ? 0.12 : 0.07);
    style.tableBorder = colors.outline;
    style.tableHeaderBackground = mix(colors.background, colors.text, dark ? 0.05 : 0.03);
    style.ruleColor = colors.outline;
    style.quoteBarColor = mix(colors.background, colors.muted, 0.6);
    style.selectionBackground = mix(colors.background, colors.text, 0.22);

    // The line heights are factors of the font's height and the other spacing values are pixels.
    style.bodyLineHeight = 1.9;
    style.codeLineHeight = 1.5;
    style.listIndent = 24;
    style.quoteBarWidth = 3;
    style.codePadding = 12;
    style.inlineCodePaddingX = 6;
    style.inlineCodePaddingY = 3;
    style.languageCode = languageCode;
    return style;
}

} // namespace zelko
