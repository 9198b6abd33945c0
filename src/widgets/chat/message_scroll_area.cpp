#include "widgets/chat/message_scroll_area.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace zelko {

namespace {

// The bar's track is see-through, so each step of its handle (every update of a streaming reply)
// repainted the widgets under it as well, five of them. It paints the list's background itself
// instead, and so is opaque.
class OpaqueScrollBar final : public QScrollBar
{
public:
    explicit OpaqueScrollBar(const QWidget *background)
        : QScrollBar(Qt::Vertical)
        , _background(background)
    { }

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QScrollBar::event(event);
        // The style sheet's polish clears the attribute; a new style polishes again.
        if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
            setAttribute(Qt::WA_OpaquePaintEvent);
        return handled;
    }

    void paintEvent(QPaintEvent *event) override
    {
        QPainter(this).fillRect(event->rect(), _background->palette().window());
        QScrollBar::paintEvent(event);
    }

private:
    const QWidget *_background;
};

} // namespace

MessageScrollArea::MessageScrollArea(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    setVerticalScrollBar(new OpaqueScrollBar(viewport()));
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
