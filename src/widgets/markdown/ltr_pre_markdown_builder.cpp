/*
 * Creates code block items, passing each one the item it replaces when that is also a code item,
 * and creates their views. The copy glyphs are drawn once, in the code header text colour, on the
 * first createView and shared by later views.
 */
#include "widgets/markdown/ltr_pre_markdown_builder.h"

namespace zelko {

LtrPreMarkdownBuilder::LtrPreMarkdownBuilder(std::shared_ptr<const MarkdownStyle> style)
    : _style(std::move(style))
{ }

std::unique_ptr<MarkdownCodeItem> LtrPreMarkdownBuilder::build(MarkdownItemSpec spec, MarkdownItem *previous) const
{
    return std::make_unique<MarkdownCodeItem>(std::move(spec), _style, dynamic_cast<MarkdownCodeItem *>(previous));
}

MarkdownCodeBlockView *LtrPreMarkdownBuilder::createView(QWidget *parent) const
{
    if (!_glyphs)
        _glyphs = CodeCopyGlyphs::draw(_style->codeHeaderTextColor);
    return new MarkdownCodeBlockView(parent, *_style, *_glyphs);
}

} // namespace zelko
