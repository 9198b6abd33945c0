/*
 * Draws one list marker into its indent strip with antialiasing, saving and restoring the painter
 * so the caller's pen, brush and font come back unchanged. Numbers are drawn as text aligned
 * toward the item's text. Bullets and task boxes are shapes centred in the strip and sized from
 * the body font's pixel size.
 */
#include "widgets/markdown/markdown_marker_painter.h"

#include "widgets/markdown/markdown_font_metrics.h"

#include <QPainter>
#include <QPainterPath>

namespace zelko {

void paintListMarker(QPainter &painter, const MarkdownListMarker &marker, const QRectF &strip,
    const MarkdownStyle &style, const QColor &color)
{
    const bool rightToLeft = marker.direction == Qt::RightToLeft;
    const qreal pixelSize = MarkdownFontMetrics::of(style.bodyFont).pixelSize;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (marker.kind) {
    case MarkdownMarkerKind::None:
        break;
    case MarkdownMarkerKind::Number: {
        constexpr qreal gap = 5;
        // The five-pixel gap comes off the side facing the item's text: the right edge for left to
        // right, the left edge for right to left.
        const QRectF box = strip.adjusted(rightToLeft ? gap : 0, 0, rightToLeft ? 0 : -gap, 0);
        // A Persian item reads its number right to left too: the full stop lands on its left.
        const int flags = int((rightToLeft ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter | Qt::AlignAbsolute)
            | (rightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
        painter.setFont(style.bodyFont);
        painter.setPen(color);
        painter.drawText(box, flags, marker.text);
        break;
    }
    case MarkdownMarkerKind::Bullet: {
        // The dot is 36% of the body pixel size, rounded, so 14 px text gives a 5 px dot.
        const qreal size = std::round(pixelSize * 0.36);
        const QRectF dot(strip.center().x() - size / 2, strip.center().y() - size / 2, size, size);
        // Level 1 is a filled dot, level 2 a ring inset by half its pen width, and any deeper
        // level a small filled square.
        if (marker.level == 1) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(dot);
        } else if (marker.level == 2) {
            painter.setPen(QPen(color, 1.2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(dot.adjusted(0.6, 0.6, -0.6, -0.6));
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawRect(dot.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        break;
    }
    case MarkdownMarkerKind::OpenTask:
    case MarkdownMarkerKind::DoneTask: {
        // The box is 90% of the body pixel size, rounded, so 14 px text gives a 13 px box.
        const qreal size = std::round(pixelSize * 0.9);
        const QRectF box(strip.center().x() - size / 2, strip.center().y() - size / 2, size, size);
        const bool done = marker.kind == MarkdownMarkerKind::DoneTask;
        painter.setPen(done ? QPen(Qt::NoPen) : QPen(color, 1.2));
        painter.setBrush(done ? QBrush(style.linkColor) : QBrush(Qt::NoBrush));
        painter.drawRoundedRect(box.adjusted(0.6, 0.6, -0.6, -0.6), 3, 3);
        if (done) {
            // The check is placed at fractions of the box size so it scales with the font, and is
            // drawn in the code background colour over the link-coloured fill.
            QPainterPath check;
            check.moveTo(box.left() + size * 0.25, box.top() + size * 0.52);
            check.lineTo(box.left() + size * 0.43, box.top() + size * 0.7);
            check.lineTo(box.left() + size * 0.76, box.top() + size * 0.32);
            painter.setPen(QPen(style.codeBackground, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(check);
        }
        break;
    }
    }
    painter.restore();
}

} // namespace zelko
