#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace zelko {

// Runs a callback once, right after the window has drawn its first frame. The window's first exposure
// paints it synchronously, so the callback is posted from there and runs as soon as that frame is out,
// leaving the start-up path before the first frame free of anything slow.
class FirstFrame : public QObject
{
    Q_OBJECT

public:
    // `window` must be a top-level widget; the watcher lives as long as `window`.
    static void after(QWidget *window, std::function<void()> callback);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstFrame(QWidget *window, std::function<void()> callback);
    void _watchWindowHandle();

    QWidget *_window;
    std::function<void()> _callback;
    bool _fired = false;
};

} // namespace zelko
