#pragma once

#include "widgets/markdown/markdown_layout_text.h"
#include "widgets/markdown/markdown_style.h"

#include <QStringView>
#include <QTextCharFormat>

namespace zelko {

// Builds the inline code element: monospace text isolated as one left-to-right unit (so code
// inside a Persian sentence keeps its own order), with the horizontal part of its spacing
// reserved by invisible spacers and a rounded background painted behind it.
class LtrInlineCodeMarkdownBuilder
{
public:
    explicit LtrInlineCodeMarkdownBuilder(const MarkdownStyle &style);

    // surrounding carries the look of the enclosing text (a link's colour, bold, strike).
    void append(MarkdownLayoutText &target, QStringView code, const QTextCharFormat &surrounding) const;

private:
    QTextCharFormat codeFormat(const QTextCharFormat &surrounding) const;

    const MarkdownStyle &_style;
};

} // namespace zelko
