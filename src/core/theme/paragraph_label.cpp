/*
 * Paints read-only text by splitting it into paragraphs at line breaks and giving each its own
 * QTextLayout. Each layout uses the direction of the paragraph's first strong character, and lines
 * are stacked at a fixed line height. _layoutFor builds the layouts for one width and caches them,
 * and heightForWidth, sizeHint and paintEvent all go through it. Setters that change text, font,
 * style or alignment call _invalidate to drop that cache, while colour setters only repaint. An
 * accessibility factory, installed once, reports the text as the label's name when no explicit
 * name is set.
 */
#include "core/theme/paragraph_label.h"

#include "core/text/long_word_breaks.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace zelko {

namespace {

// Presents the label as static text whose name is its text.
class ParagraphLabelAccessible : public QAccessibleWidget
{
public:
    explicit ParagraphLabelAccessible(ParagraphLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    { }

    QString text(QAccessible::Text kind) const override
    {
        // An explicit accessibleName takes precedence over the text.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const ParagraphLabel *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    // The factory is asked about every class. It returns null for anything but a ParagraphLabel
    // widget, so Qt's other interfaces apply.
    if (className == QLatin1String(ParagraphLabel::staticMetaObject.className()) && object && object->isWidgetType())
        return new ParagraphLabelAccessible(static_cast<ParagraphLabel *>(object));
    return nullptr;
}

std::optional<Qt::LayoutDirection> strongDirection(const QString &paragraph)
{
    // The first strong character decides. For "123 hello", the digits are not DirL, DirR or DirAL,
    // so 'h' makes it left to right.
    for (const auto character : paragraph) {
        switch (character.direction()) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    // Empty text, or text of only digits, spaces or punctuation, has no strong direction; callers
    // then use the widget's direction.
    return std::nullopt;
}

// What a paragraph is laid out as: with hidden break opportunities in words too long to lay out
// quickly. The label's text, its accessible name included, stays as given.
QString laidOutText(const QString &paragraph)
{
    return LongWordBreaks::inserted(paragraph, LongWordBreaks::positions(paragraph));
}

QStringList paragraphsOf(const QString &text)
{
    // "\r\n" is replaced first so it becomes one break, not two. Empty parts are kept, so "a\n\nb"
    // gives three paragraphs with an empty one in the middle.
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QChar::LineSeparator, QLatin1Char('\n'));
    normalized.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return normalized.split(QLatin1Char('\n'));
}

} // namespace

ParagraphLabel::ParagraphLabel(TextStyle style, QWidget *parent)
    : ParagraphLabel(QString(), style, parent)
{ }

ParagraphLabel::ParagraphLabel(const QString &text, TextStyle style, QWidget *parent)
    : QWidget(parent)
    , _text(text)
    , _style(style)
{
    // Installed once per process, however many labels are created.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets layouts ask for the height at the width they give, which wrapping needs.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ParagraphLabel::~ParagraphLabel() = default;

void ParagraphLabel::setText(const QString &text)
{
    // The same text skips the relayout and the accessibility event.
    if (text == _text)
        return;
    _text = text;
    _invalidate();
    // The accessible name follows the text, so assistive tools are told it changed.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void ParagraphLabel::setTextStyle(TextStyle style)
{
    _style = style;
    _invalidate();
}

void ParagraphLabel::setColorRole(ThemeColor role)
{
    _colorRole = role;
    update();
}

void ParagraphLabel::setFixedColor(std::optional<QColor> color)
{
    _fixedColor = color;
    update();
}

ThemeColor ParagraphLabel::colorRole() const
{
    // With no role set, the text style's own colour role is used.
    return _colorRole.value_or(ZelkoTheme::textStyle(_style).color);
}

void ParagraphLabel::setWeight(int weight)
{
    _weight = weight;
    _invalidate();
}

void ParagraphLabel::setPixelSize(int pixelSize)
{
    _pixelSize = pixelSize;
    _invalidate();
}

void ParagraphLabel::setLineHeight(qreal multiple)
{
    _lineHeightMultiple = multiple;
    _invalidate();
}

void ParagraphLabel::setAlignment(Qt::Alignment alignment)
{
    // Vertical bits are dropped; lines are always stacked from the top.
    _alignment = alignment & Qt::AlignHorizontal_Mask;
    _invalidate();
}

Qt::LayoutDirection ParagraphLabel::paragraphDirection(int index) const
{
    const auto paragraphs = paragraphsOf(_text);
    // An out-of-range index falls back to the widget's direction, just as a paragraph with no
    // strong character does.
    if (index < 0 || index >= paragraphs.size())
        return layoutDirection();
    return strongDirection(paragraphs.at(index)).value_or(layoutDirection());
}

QString ParagraphLabel::laidOutParagraph(int index) const
{
    const auto paragraphs = paragraphsOf(_text);
    return index >= 0 && index < paragraphs.size() ? laidOutText(paragraphs.at(index)) : QString();
}

QFont ParagraphLabel::_font() const
{
    auto font = ZelkoTheme::font(_style);
    // Weight and pixel size, when set, override the style's font.
    if (_weight)
        font.setWeight(QFont::Weight(*_weight));
    if (_pixelSize)
        font.setPixelSize(*_pixelSize);
    return font;
}

qreal ParagraphLabel::_lineHeight() const
{
    return _font().pixelSize() * _lineHeightMultiple.value_or(ZelkoTheme::textStyle(_style).lineHeight);
}

qreal ParagraphLabel::_naturalWidth() const
{
    qreal widest = 0;
    const auto font = _font();
    for (const auto &paragraph : paragraphsOf(_text)) {
        QTextLayout layout(laidOutText(paragraph), font, this);
        layout.beginLayout();
        auto line = layout.createLine();
        // The width is large enough that no paragraph wraps, so the line's natural width is the
        // unwrapped width.
        line.setLineWidth(1e6);
        layout.endLayout();
        widest = std::max(widest, line.naturalTextWidth());
    }
    return widest;
}

qreal ParagraphLabel::_layoutFor(qreal width) const
{
    // Cache hit: the layouts were already built for this width.
    if (width == _laidWidth)
        return _laidHeight;

    // A new width means every paragraph is laid out again from scratch.
    _layouts.clear();
    const auto font = _font();
    const auto lineHeight = _lineHeight();
    qreal y = 0;
    for (const auto &paragraph : paragraphsOf(_text)) {
        auto layout = std::make_unique<QTextLayout>(laidOutText(paragraph), font, this);
        const auto direction = strongDirection(paragraph).value_or(layoutDirection());
        QTextOption option;
        // Wraps at word boundaries, and inside a word only when the word alone does not fit.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTextDirection(direction);
        // The text engine takes the alignment as visual; leading and trailing are the paragraph's own.
        option.setAlignment(QStyle::visualAlignment(direction, _alignment));
        layout->setTextOption(option);
        // Keeps the shaped glyphs, since paintEvent draws these same layouts on each repaint.
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (auto line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            // Lines are exactly the style's line height apart, whatever headroom the font declares; the
            // difference is shared above and below the glyphs.
            line.setPosition(QPointF(0, y + (lineHeight - line.height()) / 2));
            // y runs on across paragraphs, so all paragraphs stack in one column.
            y += lineHeight;
        }
        layout->endLayout();
        _layouts.push_back(std::move(layout));
    }
    _laidWidth = width;
    // Rounded up so the last line is not clipped: three lines of 22.5 px give 67.5, which becomes
    // 68.
    _laidHeight = std::ceil(y);
    return _laidHeight;
}

void ParagraphLabel::_invalidate()
{
    // No requested width equals -1, so the next _layoutFor rebuilds.
    _laidWidth = -1;
    // Makes the parent layout ask for sizes again, since the height at a width may have changed.
    updateGeometry();
    update();
}

int ParagraphLabel::heightForWidth(int width) const
{
    // Widths of zero or less are laid out as 1.
    return int(_layoutFor(std::max(width, 1)));
}

QSize ParagraphLabel::sizeHint() const
{
    // The width of the longest unwrapped paragraph, with the height at that width.
    const int width = std::max(1, int(std::ceil(_naturalWidth())));
    return QSize(width, heightForWidth(width));
}

QSize ParagraphLabel::minimumSizeHint() const
{
    // A few characters wide: anything narrower is no longer readable, and text wraps inside words. The
    // height is that of the unwrapped text; layouts ask for the height at the width they give.
    const auto natural = _naturalWidth();
    // At most four pixel sizes wide. For example, natural width 300 and a 16 px font give min(300,
    // 64) = 64.
    const int width = std::max(1, std::min(int(std::ceil(natural)), _font().pixelSize() * 4));
    return QSize(width, heightForWidth(std::max(1, int(std::ceil(natural)))));
}

void ParagraphLabel::paintEvent(QPaintEvent *)
{
    // Makes the cached layouts match the current width before drawing. The fixed colour, when set,
    // beats the role.
    _layoutFor(width());
    QPainter painter(this);
    painter.setPen(_fixedColor.value_or(ZelkoTheme::color(colorRole())));
    for (const auto &layout : _layouts)
        layout->draw(&painter, QPointF(0, 0));
}

void ParagraphLabel::changeEvent(QEvent *event)
{
    // Paragraphs without a strong character follow the widget's direction, so they must be laid
    // out again.
    if (event->type() == QEvent::LayoutDirectionChange)
        _invalidate();
    QWidget::changeEvent(event);
}

} // namespace zelko
