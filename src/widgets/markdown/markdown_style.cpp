/*
 * Builds the two stock styles. Both take one shared set of fonts from withFonts and differ only in
 * their colours. Spacings, line heights and the language code keep the struct's defaults, and
 * selectionText is set in neither, so it stays invalid and selected text keeps its own colour.
 */
#include "widgets/markdown/markdown_style.h"

#include <QFontDatabase>

namespace zelko {

namespace {

// setFamilies gives an ordered fallback: the first family present on the system is used. Sizes are
// set in pixels, like the style's spacings.
QFont appFont(int pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setFamilies({ QStringLiteral("YekanBakh"), QStringLiteral("Vazirmatn") });
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont monoFont(int pixelSize)
{
    // Starts from the system's fixed-width font and puts its family last in the list, so a
    // monospaced face is still found when none of the named families is installed. The style hint
    // and fixed pitch push font matching towards monospaced faces.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({ QStringLiteral("Cascadia Mono"), QStringLiteral("Consolas"), QStringLiteral("DejaVu Sans Mono"),
        QStringLiteral("Menlo"), font.family() });
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    return font;
}

// The first-level heading is set apart by size alone, while levels 2 and 3 share one size and
// differ only by weight. Block and inline code share the same 13 px monospaced font.
MarkdownStyle withFonts()
{
    MarkdownStyle style;
    style.bodyFont = appFont(15, QFont::Normal);
    style.heading1Font = appFont(22, QFont::Normal);
    style.heading2Font = appFont(16, QFont::Bold);
    style.heading3Font = appFont(16, QFont::Medium);
    style.minorHeadingFont = appFont(15, QFont::Bold);
    style.codeFont = monoFont(13);
    style.inlineCodeFont = monoFont(13);
    return style;
}

} // namespace

// Only colours are set here. The inline code background and the scroll bar colour carry alpha, so
// they blend over whatever lies beneath them.
MarkdownStyle MarkdownStyle::light()
{
    MarkdownStyle style = withFonts();
    style.textColor = QColor(0x1f, 0x1f, 0x1f);
    style.mutedTextColor = QColor(0x5f, 0x63, 0x68);
    style.linkColor = QColor(0x1a, 0x73, 0xe8);
    style.codeTextColor = QColor(0x24, 0x29, 0x2f);
    style.codeBackground = QColor(0xf6, 0xf8, 0xfa);
    style.codeBorder = QColor(0xd8, 0xde, 0xe4);
    style.codeHeaderTextColor = QColor(0x57, 0x60, 0x6a);
    style.inlineCodeBackground = QColor(0x00, 0x00, 0x00, 0x12);
    style.tableBorder = QColor(0xd0, 0xd7, 0xde);
    style.tableHeaderBackground = QColor(0xf3, 0xf5, 0xf7);
    style.ruleColor = QColor(0xd8, 0xde, 0xe4);
    style.quoteBarColor = QColor(0xc4, 0xcb, 0xd3);
    style.scrollBarColor = QColor(0x00, 0x00, 0x00, 0x40);
    style.selectionBackground = QColor(0xb4, 0xd5, 0xfe);
    return style;
}

// The same fields as light(), given dark-theme values. The translucent white inline code
// background and scroll bar tint the dark surface under them.
MarkdownStyle MarkdownStyle::dark()
{
    MarkdownStyle style = withFonts();
    style.textColor = QColor(0xe8, 0xea, 0xed);
    style.mutedTextColor = QColor(0x9a, 0xa0, 0xa6);
    style.linkColor = QColor(0x8a, 0xb4, 0xf8);
    style.codeTextColor = QColor(0xe6, 0xed, 0xf3);
    style.codeBackground = QColor(0x16, 0x1b, 0x22);
    style.codeBorder = QColor(0x30, 0x36, 0x3d);
    style.codeHeaderTextColor = QColor(0x8b, 0x94, 0x9e);
    style.inlineCodeBackground = QColor(0xff, 0xff, 0xff, 0x1e);
    style.tableBorder = QColor(0x3d, 0x44, 0x4d);
    style.tableHeaderBackground = QColor(0x1c, 0x21, 0x28);
    style.ruleColor = QColor(0x3d, 0x44, 0x4d);
    style.quoteBarColor = QColor(0x4a, 0x52, 0x5c);
    style.scrollBarColor = QColor(0xff, 0xff, 0xff, 0x4c);
    style.selectionBackground = QColor(0x26, 0x4f, 0x78);
    return style;
}

} // namespace zelko
