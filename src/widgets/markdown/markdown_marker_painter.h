#pragma once

#include "widgets/markdown/markdown_item_spec.h"
#include "widgets/markdown/markdown_style.h"

#include <QRectF>

class QPainter;

namespace zelko {

// Paints a list marker into the indent strip beside its item: bullets and task boxes as shapes
// (fonts differ in how large, or whether, they draw those characters), numbers as text read in
// the item's direction, next to the text they count.
void paintListMarker(QPainter &painter, const MarkdownListMarker &marker, const QRectF &strip,
    const MarkdownStyle &style, const QColor &color);

} // namespace zelko
