#pragma once

#include "widgets/markdown/markdown_style.h"

#include <QString>

namespace zelko {

// The Markdown look of a reply in the theme last applied: the theme's body and title styles, its text,
// muted and border colours, links in blue, and the copy button's texts in the interface language.
MarkdownStyle messageMarkdownStyle(const QString &languageCode);

} // namespace zelko
