#include "widgets/markdown/markdown_side_scroll_host.h"

#include "widgets/markdown/markdown_item.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <cmath>

namespace zelko {

MarkdownSideScrollHost::MarkdownSideScrollHost(QWidget *parent, const QColor &scrollBarColor)
    : QWidget(parent)
    , _scrollBarColor(scrollBarColor)
{
    // Moves over the host reach the view, which sets the cursor (an I-beam, a hand over links).
    setMouseTracking(true);
}

void MarkdownSideScrollHost::_makeScrollBar()
{
    _scrollBar = new QScrollBar(Qt::Horizontal, this);
    // A slim bar in the colours of the reply rather than the desktop's full scroll bar, which
    // would dwarf a code block.
    _scrollBar->setStyleSheet(
        QStringLiteral("QScrollBar:horizontal { background: transparent; height: 8px; margin: 0 4px; }"
                       "QScrollBar::handle:horizontal { background: %1; border-radius: 3px;"
                       " min-width: 32px; margin: 1px 0; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(_scrollBarColor.name(QColor::HexArgb)));
    _scrollBar->hide();
    _scrollBar->setSingleStep(24);
    connect(_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (_item == nullptr || _item->sideScroll() == nullptr)
            return;
        _item->sideScroll()->setScrollOffset(value);
        Q_EMIT scrolled();
    });
}

void MarkdownSideScrollHost::bind(MarkdownItem *item)
{
    _item = item;
}

void MarkdownSideScrollHost::reuseFor(MarkdownItem *item)
{
    bind(item);
    if (_scrollBar == nullptr)
        return;
    // The bar still holds the last block's position: left there, the range sync sets for this
    // block could clamp it and hand the clamped value to this block as its own.
    const QSignalBlocker quiet(_scrollBar);
    _scrollBar->setValue(0);
    // Sync shows it again if this block needs it.
    _scrollBar->hide();
}

void MarkdownSideScrollHost::sync()
{
    MarkdownSideScroll *scroll = _item != nullptr ? _item->sideScroll() : nullptr;
    if (scroll == nullptr)
        return;
    const int range = int(std::ceil(scroll->scrollRange()));
    if (_scrollBar == nullptr) {
        if (range <= 0)
            return;
        _makeScrollBar();
    }
    const QRectF bar = scroll->scrollBarRect();
    _scrollBar->setLayoutDirection(scroll->scrollDirection());
    _scrollBar->setRange(0, range);
    _scrollBar->setPageStep(std::max(1, width()));
    _scrollBar->setValue(int(std::lround(scroll->scrollOffset())));
    _scrollBar->setGeometry(bar.toAlignedRect());
    _scrollBar->setVisible(range > 0);
}

void MarkdownSideScrollHost::wheelEvent(QWheelEvent *event)
{
    int delta = event->angleDelta().x();
    if (delta == 0 && event->modifiers().testFlag(Qt::ShiftModifier))
        delta = event->angleDelta().y();
    if (delta == 0 || _scrollBar == nullptr || !_scrollBar->isVisible()) {
        event->ignore();
        return;
    }
    _scrollBar->setValue(_scrollBar->value() - delta * _scrollBar->singleStep() * 3 / 120);
    event->accept();
}

} // namespace zelko
