#include "widgets/chat/message_scroll_area.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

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

    // The list sets the page, the range and the value together; the handle is judged once all
    // three are set (a longer range alone moves it up a pixel, and the value back down).
    void setExtent(int pageStep, int maximum, int value)
    {
        _settingExtent = true;
        setPageStep(pageStep);
        setRange(0, maximum);
        setValue(value);
        _settingExtent = false;
        if (_handleMoved())
            update();
    }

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
        _paintedHandle = _handle();
    }

    // A streaming reply changes the range and the value on every update, and mostly the handle
    // does not move by a pixel: once it is down to its least length at the end, it never does.
    // Those changes repaint nothing.
    void sliderChange(SliderChange change) override
    {
        if (_settingExtent || (change != SliderOrientationChange && !_handleMoved()))
            return;
        QScrollBar::sliderChange(change);
    }

private:
    QRect _handle() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    }

    bool _handleMoved() const { return _paintedHandle.isNull() || _handle() != _paintedHandle; }

    const QWidget *_background;
    QRect _paintedHandle;
    bool _settingExtent = false;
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

void MessageScrollArea::setScrollExtent(int pageStep, int maximum, int value)
{
    static_cast<OpaqueScrollBar *>(verticalScrollBar())->setExtent(pageStep, maximum, value);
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
