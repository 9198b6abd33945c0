/*
 * Provides the widget over a code block. It reads left to right in every page direction. A copy
 * button near its top right puts the code item's text on the clipboard, shows a check glyph for
 * 1.5 seconds and emits copied with that text. Both glyphs are painted by hand into pixmaps at a
 * device pixel ratio of 2. reuseFor resets the glyph when the view moves to another item, and sync
 * places the button after the base class syncs.
 */
#include "widgets/markdown/markdown_code_block_view.h"

#include "widgets/markdown/markdown_code_item.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>

namespace zelko {

namespace {

constexpr int iconSize = 16;
constexpr int buttonSize = 26;
constexpr int doneShownMs = 1500;

// Drawn rather than loaded: the block needs two small glyphs and must not wait for the icon set.
QIcon drawnIcon(const QColor &color, bool done)
{
    QPixmap pixmap(iconSize * 2, iconSize * 2);
    // The pixmap is 32 pixels square at ratio 2, so the coordinates below are in 16 logical pixels
    // and stay sharp on double-density screens.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (done) {
        QPainterPath check;
        check.moveTo(3.5, 8.5);
        check.lineTo(6.5, 11.5);
        check.lineTo(12.5, 4.5);
        painter.drawPath(check);
    } else {
        painter.drawRoundedRect(QRectF(5.5, 5.5, 8, 8), 1.5, 1.5);
        QPainterPath back;
        back.moveTo(10.5, 3.5);
        back.lineTo(10.5, 2.5);
        back.arcTo(QRectF(8.5, 1.5, 2, 2), 0, 90);
        back.lineTo(3.5, 1.5);
        back.arcTo(QRectF(2.5, 1.5, 3, 3), 90, 90);
        back.lineTo(2.5, 9.5);
        back.arcTo(QRectF(2.5, 8.5, 3, 3), 180, 90);
        back.lineTo(4, 11.5);
        painter.drawPath(back);
    }
    painter.end();
    return QIcon(pixmap);
}

bool isEnglish(const QString &languageCode)
{
    // Any casing of "en" counts as English; every other language code gets the Persian label.
    return languageCode.toLower() == QLatin1String("en");
}

} // namespace

CodeCopyGlyphs CodeCopyGlyphs::draw(const QColor &color)
{
    return { drawnIcon(color, false), drawnIcon(color, true) };
}

MarkdownCodeBlockView::MarkdownCodeBlockView(QWidget *parent, const MarkdownStyle &style, const CodeCopyGlyphs &glyphs)
    : MarkdownSideScrollHost(parent, style.scrollBarColor)
    , _copyButton(new QToolButton(this))
    , _copyIcon(glyphs.copy)
    , _doneIcon(glyphs.done)
{
    // Code reads left to right in every page direction, and so do its controls.
    setLayoutDirection(Qt::LeftToRight);
    const QString label = isEnglish(style.languageCode) ? QStringLiteral("Copy code") : QString::fromUtf8("کپی کد");
    _copyButton->setAutoRaise(true);
    _copyButton->setIcon(_copyIcon);
    _copyButton->setIconSize(QSize(iconSize, iconSize));
    _copyButton->setFixedSize(buttonSize, buttonSize);
    _copyButton->setToolTip(label);
    _copyButton->setAccessibleName(label);
    _copyButton->setCursor(Qt::PointingHandCursor);
    connect(_copyButton, &QToolButton::clicked, this, &MarkdownCodeBlockView::copyCode);
}

QString MarkdownCodeBlockView::code() const
{
    // When the hosted item is not a code item, the result is empty, and copying then puts an empty
    // string on the clipboard.
    const auto *codeItem = dynamic_cast<const MarkdownCodeItem *>(item());
    return codeItem != nullptr ? codeItem->code() : QString();
}

void MarkdownCodeBlockView::copyCode()
{
    const QString text = code();
    QGuiApplication::clipboard()->setText(text);
    _copyButton->setIcon(_doneIcon);
    // With the button as the timer's context, the reset is dropped if the button is destroyed
    // before 1.5 seconds pass.
    QTimer::singleShot(doneShownMs, _copyButton, [this] { _copyButton->setIcon(_copyIcon); });
    Q_EMIT copied(text);
}

void MarkdownCodeBlockView::reuseFor(MarkdownItem *item)
{
    MarkdownSideScrollHost::reuseFor(item);
    // "Copied" was about the last block's code.
    _copyButton->setIcon(_copyIcon);
}

void MarkdownCodeBlockView::sync()
{
    MarkdownSideScrollHost::sync();
    const auto *codeItem = dynamic_cast<const MarkdownCodeItem *>(item());
    if (codeItem == nullptr)
        return;
    // Centres the button vertically above codeTop. For example, a codeTop of 40 gives a top of 7,
    // so the button spans 7 to 33, and its right edge sits 9 pixels (top plus 2) from the view's
    // right edge.
    const int top = int((codeItem->codeTop() - buttonSize) / 2);
    _copyButton->move(width() - buttonSize - top - 2, top);
}

} // namespace zelko
