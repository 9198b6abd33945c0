#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace zelko {

// Everything the Markdown body takes from the theme. The caller fills it (the theme does, for the
// message bubble); light() and dark() are complete starting points.
struct MarkdownStyle
{
    QFont bodyFont;
    QFont heading1Font;
    QFont heading2Font;
    QFont heading3Font;
    // Level 4 to 6 headings.
    QFont minorHeadingFont;
    QFont codeFont;
    QFont inlineCodeFont;

    QColor textColor;
    QColor mutedTextColor;
    QColor linkColor;
    QColor codeTextColor;
    QColor codeBackground;
    QColor codeBorder;
    QColor codeHeaderTextColor;
    QColor inlineCodeBackground;
    QColor tableBorder;
    QColor tableHeaderBackground;
    QColor ruleColor;
    QColor quoteBarColor;
    QColor scrollBarColor;
    QColor selectionBackground;
    // Invalid: selected text keeps its colour.
    QColor selectionText;

    // Line heights as multiples of the font's pixel size.
    qreal bodyLineHeight = 1.9;
    qreal headingLineHeight = 1.4;
    qreal codeLineHeight = 1.5;
    qreal tableLineHeight = 1.6;

    qreal blockSpacing = 10;
    qreal headingSpacing = 6;
    qreal listIndent = 24;
    qreal quoteBarWidth = 3;
    qreal quoteGap = 12;
    qreal codePadding = 12;
    qreal codeHeaderHeight = 30;
    qreal codeRadius = 10;
    qreal inlineCodePaddingX = 6;
    qreal inlineCodePaddingY = 3;
    qreal inlineCodeRadius = 5;
    qreal tableCellPaddingX = 10;
    qreal tableCellPaddingY = 6;
    qreal tableRadius = 8;
    // The sideways scroll bar under a code block or a table wider than the view.
    qreal sideScrollBarHeight = 10;
    // A table column is never made narrower than its longest word, up to this width.
    qreal tableMaxWordWidth = 220;

    // Picks the texts of the copy button ("en" for English, Persian otherwise).
    QString languageCode = QStringLiteral("fa");

    static MarkdownStyle light();
    static MarkdownStyle dark();
};

} // namespace zelko
