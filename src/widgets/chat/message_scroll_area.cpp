#include "widgets/chat/message_scroll_area.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

#include <optional>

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

    // The list sets the page, the range and the value together, and the bar repaints once, if its
    // handle moved. A streaming reply changes the range and the value on every update, and mostly
    // the handle does not move by a pixel; once it is down to its least length at the end, it never
    // does, which is known without asking the style where it is.
    void setExtent(int pageStep, int maximum, int value)
    {
        _settingExtent = true;
        setPageStep(pageStep);
        {
            // On each new range the scroll area lays its children out again, later, to show or hide
            // the bar (about 50 µs under the style sheet). A range that stays above zero changes
            // neither; the list itself follows the value, which it sets next.
            const QSignalBlocker unchangedBar(this->maximum() > 0 && maximum > 0 ? this : nullptr);
            setRange(0, maximum);
        }
        setValue(value);
        _settingExtent = false;
        const bool pinned = _painted && _painted->shortestAtEnd && pageStep == _painted->pageStep
            && maximum >= _painted->maximum && value == maximum && size() == _painted->size;
        if (!pinned && (!_painted || _handle() != _painted->handle))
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
        _notePainted();
    }

    void sliderChange(SliderChange change) override
    {
        if (!_settingExtent)
            QScrollBar::sliderChange(change);
    }

private:
    struct Painted
    {
        QRect handle;
        int maximum = 0;
        int pageStep = 0;
        QSize size;
        // The handle was at the end and as short as it gets: a longer range with the value at its
        // end shows the same handle (the length a range gives the handle only shrinks).
        bool shortestAtEnd = false;
    };

    QRect _handle(int maximum, int value) const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.maximum = maximum;
        option.sliderPosition = option.sliderValue = value;
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    }

    QRect _handle() const { return _handle(maximum(), value()); }

    void _notePainted()
    {
        // A range so long that the handle's share of the groove is under a pixel.
        constexpr int longRange = 1 << 24;
        const QRect handle = _handle();
        const bool atEnd = minimum() == 0 && value() == maximum();
        _painted = Painted { handle, maximum(), pageStep(), size(), atEnd && handle == _handle(longRange, longRange) };
    }

    const QWidget *_background;
    std::optional<Painted> _painted;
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
    _keepBarRoom();
}

void MessageScrollArea::setScrollExtent(int pageStep, int maximum, int value)
{
    static_cast<OpaqueScrollBar *>(verticalScrollBar())->setExtent(pageStep, maximum, value);
    _keepBarRoom();
}

// While the bar is hidden its room stays empty: the viewport keeps one width whether the conversation
// scrolls or not, so the lines of a conversation that grows long enough to scroll (a reply streaming
// in, or the first one opened) are not laid out again at a new width, and do not jump. The room is
// the width the scroll area gives the bar, read when the bar goes.
void MessageScrollArea::_keepBarRoom()
{
    QScrollBar *bar = verticalScrollBar();
    const bool shown = bar->maximum() > bar->minimum();
    if (shown == _barShown)
        return;
    _barShown = shown;
    bar->ensurePolished();
    const int room = shown ? 0 : bar->sizeHint().width();
    // The margins are not mirrored with the bar: in a right-to-left layout the room is on the left.
    setViewportMargins(isRightToLeft() ? room : 0, 0, isRightToLeft() ? 0 : room, 0);
}

void MessageScrollArea::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // A new style may give the bar another width; a new direction moves it to the other side.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::LayoutDirectionChange) {
        _barShown.reset();
        _keepBarRoom();
    }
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
