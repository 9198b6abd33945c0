#include "widgets/chat/message_scroll_area.h"

#include <QEvent>
#include <QScrollBar>

namespace zelko {

MessageScrollArea::MessageScrollArea(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(40);
}

bool MessageScrollArea::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        Q_EMIT layoutRequested();
        return true;
    case QEvent::Resize: {
        const bool handled = QAbstractScrollArea::viewportEvent(event);
        Q_EMIT viewportResized();
        return handled;
    }
    case QEvent::Paint: {
        const bool handled = QAbstractScrollArea::viewportEvent(event);
        Q_EMIT framePainted();
        return handled;
    }
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}

// The list places its bubbles itself when the offset changes.
void MessageScrollArea::scrollContentsBy(int, int)
{ }

} // namespace zelko
