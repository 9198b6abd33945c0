/*
 * Hosts a sideways row of widgets in a scroll area whose height follows its content. The height is
 * the content widget's minimum height, plus the horizontal scroll bar's height only while the
 * content's minimum width is wider than the row. It is worked out again at construction, on each
 * resize of the row, and on each layout request of the content, which an event filter on the
 * content catches.
 */
#include "widgets/composer/side_scroll_row.h"

#include "core/theme/theme_style_sheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>

namespace zelko {

SideScrollRow::SideScrollRow(int spacing, QWidget *parent)
    : QScrollArea(parent)
    , _content(new QWidget)
    , _layout(new QHBoxLayout(_content))
{
    setProperty(StyleRole::property, StyleRole::page);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _content->setAutoFillBackground(false);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(spacing);
    // The trailing stretch keeps the items packed at the start side, so addItem inserts each new
    // item before it, at count() - 1.
    _layout->addStretch(1);
    setWidget(_content);
    _content->installEventFilter(this);
    _refreshHeight();
}

void SideScrollRow::addItem(QWidget *item)
{
    _layout->insertWidget(_layout->count() - 1, item);
}

void SideScrollRow::removeItem(QWidget *item)
{
    _layout->removeWidget(item);
}

QSize SideScrollRow::sizeHint() const
{
    return { _content->sizeHint().width(), height() };
}

QSize SideScrollRow::minimumSizeHint() const
{
    // A width of zero lets the row shrink below its content and scroll instead of pushing its
    // parent wider.
    return { 0, height() };
}

void SideScrollRow::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    _refreshHeight();
}

bool SideScrollRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _content && event->type() == QEvent::LayoutRequest)
        _refreshHeight();
    return QScrollArea::eventFilter(watched, event);
}

bool SideScrollRow::_needsScrolling() const
{
    return _content->minimumSizeHint().width() > width();
}

void SideScrollRow::_refreshHeight()
{
    const int bar = _needsScrolling() ? horizontalScrollBar()->sizeHint().height() : 0;
    const int wanted = _content->minimumSizeHint().height() + bar;
    if (wanted != height())
        setFixedHeight(wanted);
}

} // namespace zelko
