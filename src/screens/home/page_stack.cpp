/*
 * Keeps an ordered list of full-size pages over a parent screen, each stored with the widget that
 * had focus when it was pushed. push appends a page, sizes it to the stack and gives it focus.
 * close removes the page wherever it sits in the list, sends focus back or to the new top, and
 * hides the stack once it is empty. An event filter on the parent keeps the stack and every page
 * at the parent's size, and pagesChanged follows each push and each close that finds its page.
 */
#include "screens/home/page_stack.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>

namespace zelko {

PageStack::PageStack(QWidget *screen)
    : QWidget(screen)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(screen->rect());
    // Watching the parent's events is what lets eventFilter follow its resizes; nothing else
    // resizes the stack after a push.
    screen->installEventFilter(this);
    hide();
}

void PageStack::push(QWidget *page)
{
    _entries.append(Entry { page, QApplication::focusWidget() });
    page->setParent(this);
    page->setGeometry(rect());
    setGeometry(parentWidget()->rect());
    show();
    raise();
    page->show();
    page->raise();
    page->setFocus(Qt::OtherFocusReason);
    Q_EMIT pagesChanged();
}

void PageStack::close(QWidget *page)
{
    const auto found
        = std::find_if(_entries.begin(), _entries.end(), [page](const Entry &entry) { return entry.page == page; });
    if (found == _entries.end())
        return;
    // Copied out because the entry no longer exists after the erase.
    const QPointer<QWidget> focusBefore = found->focusBefore;
    _entries.erase(found);
    page->hide();
    // The page may be closing from one of its own handlers, which must be allowed to return.
    page->deleteLater();
    if (_entries.isEmpty())
        hide();
    QWidget *next = top();
    // The earlier widget gets focus back only if it still exists, is visible, and either no page
    // is left or it lies inside the new top page. Example: a field on the screen opens A, and a
    // button in A opens B. Closing B returns focus to that button, and closing A then returns it
    // to the field.
    if (focusBefore && focusBefore->isVisible() && (!next || next->isAncestorOf(focusBefore)))
        focusBefore->setFocus(Qt::OtherFocusReason);
    else if (next)
        next->setFocus(Qt::OtherFocusReason);
    Q_EMIT pagesChanged();
}

QWidget *PageStack::top() const
{
    return _entries.isEmpty() ? nullptr : _entries.last().page;
}

bool PageStack::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        for (const Entry &entry : _entries)
            entry.page->setGeometry(rect());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zelko
