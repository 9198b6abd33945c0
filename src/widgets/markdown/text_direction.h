#pragma once

#include "widgets/markdown/markdown_block.h"

#include <QStringView>

#include <optional>

namespace zelko {

// The direction a paragraph takes from its first strong character (bidi class L, or R / AL),
// skipping what sits inside directional isolates as the bidi algorithm does; none when the text
// has no strong character at all (digits, punctuation, emoji only).
std::optional<Qt::LayoutDirection> firstStrongDirection(QStringView text);

// The direction of a paragraph, list item, heading or table cell: its first strong character
// outside isolates; when everything strong is isolated (a paragraph that is only inline code or
// an address), the first strong character inside them; otherwise the page direction.
Qt::LayoutDirection textDirection(QStringView text, Qt::LayoutDirection fallback);

// The same for inline content as it is laid out, where inline code and bare addresses are
// isolated; none without any strong character.
std::optional<Qt::LayoutDirection> inlineDirection(const MarkdownInlineText &content);
Qt::LayoutDirection inlineTextDirection(const MarkdownInlineText &content, Qt::LayoutDirection fallback);

} // namespace zelko
