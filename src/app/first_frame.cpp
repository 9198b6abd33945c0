#include "app/first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace zelko {

void FirstFrame::after(QWidget *window, std::function<void()> callback)
{
    new FirstFrame(window, std::move(callback));
}

FirstFrame::FirstFrame(QWidget *window, std::function<void()> callback)
    : QObject(window)
    , _window(window)
    , _callback(std::move(callback))
{
    // The platform window exists only once the widget is shown; until then, wait for that.
    if (window->windowHandle())
        _watchWindowHandle();
    else
        window->installEventFilter(this);
}

void FirstFrame::_watchWindowHandle()
{
    _window->removeEventFilter(this);
    _window->windowHandle()->installEventFilter(this);
}

bool FirstFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window) {
        if (event->type() == QEvent::Show && _window->windowHandle())
            _watchWindowHandle();
        return false;
    }
    if (!_fired && event->type() == QEvent::Expose && _window->windowHandle() && watched == _window->windowHandle()) {
        // This filter runs before the window handles the exposure, which paints and flushes the frame;
        // the posted call runs after it.
        _fired = true;
        QTimer::singleShot(0, this, [this] {
            _window->windowHandle()->removeEventFilter(this);
            auto callback = std::move(_callback);
            deleteLater();
            callback();
        });
    }
    return false;
}

} // namespace zelko
