/*
 * Draws a checkable mode button by hand: sizeHint measures the label in a fixed 12-pixel medium
 * font and adds padding and icon room, and paintEvent lays out the same pieces, mirrored for
 * right-to-left. The checked state is the selection and is set only from outside; a click emits
 * clicked without toggling it.
 */
#include "widgets/composer/mode_chip.h"

#include "core/theme/zelko_theme.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace zelko {

namespace {

constexpr int chipHeight = 34;
constexpr int iconSide = 18;
constexpr int paddingStart = 10;
constexpr int paddingEnd = 12;
constexpr int iconGap = 6;
constexpr qreal radius = 12;

} // namespace

ModeChip::ModeChip(ZelkoIconKind icon, QWidget *parent)
    : QAbstractButton(parent)
    , _icon(icon)
{
    setCheckable(true);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ModeChip::sizeHint() const
{
    // For a label 60 pixels wide the hint is 10 + 18 + 6 + 60 + 12 = 106 by 34.
    const int label = int(std::ceil(QFontMetricsF(_labelFont()).horizontalAdvance(text())));
    return { paddingStart + iconSide + iconGap + label + paddingEnd, chipHeight };
}

void ModeChip::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Asks the layout to query sizeHint again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

QFont ModeChip::_labelFont() const
{
    QFont font(ZelkoTheme::fontFamily());
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    return font;
}

void ModeChip::paintEvent(QPaintEvent *)
{
    const bool selected = isChecked();
    const QColor background = ZelkoTheme::color(ThemeColor::background);
    const QColor strong = ZelkoTheme::color(ThemeColor::text);
    const QColor content = selected ? strong : ZelkoTheme::color(ThemeColor::muted);
    // Selected, the fill moves 8% from the background toward the text colour; hovering an enabled
    // chip adds 5% more.
    QColor fill = selected ? mix(background, strong, 0.08) : background;
    if (underMouse() && isEnabled())
        fill = mix(fill, strong, 0.05);
    const QColor border = selected ? strong : ZelkoTheme::color(ThemeColor::outline);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled chip, such as the internet one, is drawn whole at 0.55 opacity.
    if (!isEnabled())
        painter.setOpacity(unavailableOpacity);
    // The half-pixel inset keeps a 1-pixel border inside the widget and sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Keyboard focus shows as a 2-pixel border.
    painter.setPen(QPen(border, hasFocus() ? 2 : 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);

    // Icon at the start side, label after it, in the chip's own direction.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal top = (height() - iconSide) / 2.0;
    // In right-to-left the icon sits paddingStart from the right edge: width - 10 - 18.
    const qreal iconX = rtl ? width() - paddingStart - iconSide : paddingStart;
    painter.drawImage(
        QRectF(iconX, top, iconSide, iconSide), ZelkoIcons::render(_icon, iconSide, content, devicePixelRatioF()));
    // The label fills what the padding, icon and gap leave, on the side opposite the icon.
    const QRectF labelRect = rtl
        ? QRectF(paddingEnd, 0, width() - paddingEnd - paddingStart - iconSide - iconGap, height())
        : QRectF(
            paddingStart + iconSide + iconGap, 0, width() - paddingStart - iconSide - iconGap - paddingEnd, height());
    painter.setFont(_labelFont());
    painter.setPen(content);
    painter.drawText(labelRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());
}

} // namespace zelko
