#pragma once

#include <QFont>

namespace zelko {

// Average advances of a font, measured once per font and used to estimate how many lines a text
// takes before it is laid out.
struct MarkdownFontMetrics
{
    qreal latinAdvance = 0;
    qreal otherAdvance = 0;
    qreal pixelSize = 0;

    static const MarkdownFontMetrics &of(const QFont &font);
    // The estimated single-line width of a text in this font.
    qreal estimateWidth(QStringView text) const;
};

} // namespace zelko
