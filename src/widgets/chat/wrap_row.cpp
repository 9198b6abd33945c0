/*
 * Places its child widgets left to right in reading order, wrapping to a new line when the next
 * one would pass the width. It uses each child's size hint and skips hidden or deleted children. A
 * single pass, _arrange, both measures the height for a width and, when asked, sets each child's
 * geometry. The height estimate and the real placement therefore agree.
 */
#include "widgets/chat/wrap_row.h"

#include <QEvent>
#include <QStyle>

#include <algorithm>

namespace zelko {

WrapRow::WrapRow(int spacing, QWidget *parent)
    : QWidget(parent)
    , _spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrapRow::addWidget(QWidget *widget)
{
    // The row takes the widget as its child and holds it through a QPointer, so a deleted item is
    // skipped instead of dereferenced.
    widget->setParent(this);
    _items.append(widget);
    widget->show();
    updateGeometry();
}

int WrapRow::_arrange(int width, bool place) const
{
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (const QPointer<QWidget> &item : _items) {
        if (!item || item->isHidden())
            continue;
        const QSize size = item->sizeHint();
        // An item wraps only when the line already has something on it, so an item wider than the
        // row sits alone at x = 0. With width 100, 40 px items and spacing 8, items go at x 0 and
        // 48; the third would end at 136, so it wraps.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += lineHeight + _spacing;
            lineHeight = 0;
        }
        if (place) {
            const QRect logical(x, y, size.width(), size.height());
            // visualRect mirrors the logical rect across the row's width in a right-to-left
            // layout. The huge height only keeps the reference rect tall enough, since only
            // horizontal mirroring matters.
            item->setGeometry(QStyle::visualRect(layoutDirection(), QRect(0, 0, width, 1 << 20), logical));
        }
        x += size.width() + _spacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    // With no visible items this is 0; otherwise it is the top of the last line plus that line's
    // tallest item.
    return y + lineHeight;
}

int WrapRow::heightForWidth(int width) const
{
    return _arrange(width, false);
}

QSize WrapRow::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QPointer<QWidget> &item : _items) {
        if (!item || item->isHidden())
            continue;
        const QSize size = item->sizeHint();
        width += (width > 0 ? _spacing : 0) + size.width();
        height = std::max(height, size.height());
    }
    return QSize(width, height);
}

QSize WrapRow::minimumSizeHint() const
{
    int width = 0;
    for (const QPointer<QWidget> &item : _items) {
        if (item && !item->isHidden())
            width = std::max(width, item->sizeHint().width());
    }
    return QSize(width, heightForWidth(width));
}

bool WrapRow::event(QEvent *event)
{
    // A tile changed its size (an image arrived): place again and let the bubble measure again.
    if (event->type() == QEvent::LayoutRequest) {
        _arrange(width(), true);
        updateGeometry();
        return true;
    }
    return QWidget::event(event);
}

void WrapRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _arrange(width(), true);
}

} // namespace zelko
