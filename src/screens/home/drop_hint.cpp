/*
 * Paints a hint over its parent: a near-opaque veil in the background colour, a dashed frame in
 * the primary colour inset 12 pixels with 16-pixel corners, and the text centred and word-wrapped
 * over the whole rect. It starts hidden. setText only stores the text and schedules a repaint.
 */
#include "screens/home/drop_hint.h"

#include "core/theme/zelko_theme.h"

#include <QPainter>

namespace zelko {

DropHint::DropHint(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chatDropHint"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void DropHint::setText(const QString &text)
{
    _text = text;
    update();
}

void DropHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors colors = ZelkoTheme::colors(ZelkoTheme::mode());
    QColor veil = colors.background;
    veil.setAlphaF(0.88f);
    painter.fillRect(rect(), veil);
    QPen frame(colors.primary(), 2, Qt::DashLine);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(12, 12, -12, -12), 16, 16);
    painter.setPen(colors.text);
    painter.setFont(ZelkoTheme::font(TextStyle::titleMedium));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, _text);
}

} // namespace zelko
