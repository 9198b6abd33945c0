/*
 * Two small items. MarkdownTextItem holds one text leaf for a paragraph or heading and passes
 * painting and hit tests to it. MarkdownRuleItem draws a one-pixel horizontal line with block
 * spacing above and below it.
 */
#include "widgets/markdown/markdown_text_item.h"

#include <QPainter>

namespace zelko {

namespace {

// Muted items take the muted colour. Any heading level above 0 takes the heading line height, and
// levels 4 and up share the minor heading font.
MarkdownTextLook lookFor(const MarkdownItemSpec &spec, const MarkdownStyle &style)
{
    MarkdownTextLook look;
    look.color = spec.muted ? style.mutedTextColor : style.textColor;
    look.lineHeight = spec.headingLevel > 0 ? style.headingLineHeight : style.bodyLineHeight;
    switch (spec.headingLevel) {
    case 0:
        look.font = style.bodyFont;
        break;
    case 1:
        look.font = style.heading1Font;
        break;
    case 2:
        look.font = style.heading2Font;
        break;
    case 3:
        look.font = style.heading3Font;
        break;
    default:
        look.font = style.minorHeadingFont;
        break;
    }
    return look;
}

} // namespace

MarkdownTextItem::MarkdownTextItem(
    MarkdownItemSpec spec, std::shared_ptr<const MarkdownStyle> style, Qt::LayoutDirection fallback)
    : MarkdownItem(std::move(spec))
    , _leaf(this->spec().content, lookFor(this->spec(), *style), style, fallback)
{ }

void MarkdownTextItem::paint(QPainter &painter, QPointF topLeft, const MarkdownPaintContext &context) const
{
    // The leaf takes its own part of the selection from the context, and the context's clip.
    _leaf.paint(painter, topLeft, context.selectionOf(&_leaf), context.clip);
}

MarkdownHit MarkdownTextItem::hitTest(QPointF local)
{
    // The item and its leaf share one origin, so the point is passed on as it is.
    return MarkdownHit { &_leaf, _leaf.positionAt(local), _leaf.linkAt(local) };
}

MarkdownRuleItem::MarkdownRuleItem(MarkdownItemSpec spec, std::shared_ptr<const MarkdownStyle> style)
    : MarkdownItem(std::move(spec))
    , _style(std::move(style))
    , _height(_style->blockSpacing * 2 + 1)
{ }

qreal MarkdownRuleItem::layout(qreal width)
{
    // The height does not depend on width, so layout only records the width for painting.
    _width = width;
    return _height;
}

void MarkdownRuleItem::paint(QPainter &painter, QPointF topLeft, const MarkdownPaintContext &) const
{
    // The line lies one block spacing below the item's top and spans the width from the last
    // layout.
    painter.fillRect(QRectF(topLeft.x(), topLeft.y() + _style->blockSpacing, _width, 1), _style->ruleColor);
}

} // namespace zelko
