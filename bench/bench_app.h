#pragma once

#include "core/storage/memory_secure_store.h"
#include "core/storage/secure_store.h"
#include "core/theme/zelko_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace zelko::bench {

// Before the application object: offscreen unless the caller named a platform.
inline void useOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Preferences and secrets of a benchmark go to throw-away places, under its own name, and it shows
// the light look.
inline void prepareBenchApp(QApplication &app, const QString &name)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("zelko-bench"));
    QCoreApplication::setApplicationName(name);
    SecureStore::setInstance(std::make_shared<MemorySecureStore>());
    ZelkoTheme::apply(app, ThemeMode::light);
}

// Notes the end of the first frame that paints the watched viewport after it is armed. A frame is out
// once the event it was painted in (the window's update request, which paints and then flushes) has
// been handled, which a BenchApplication reports. A zero timer posted from the paint would run only
// after whatever else was queued before it, such as idle work the frame started.
class FrameWatch : public QObject
{
public:
    explicit FrameWatch(QWidget *viewport)
    {
        viewport->installEventFilter(this);
        active() = this;
    }

    ~FrameWatch() override
    {
        if (active() == this)
            active() = nullptr;
    }

    bool armed = false;
    bool done = false;
    QElapsedTimer since;
    double milliseconds = 0;

    // Called by the application each time it has handled an event that came from the event loop.
    static void afterOutermostEvent()
    {
        FrameWatch *watch = active();
        if (watch && watch->_painted && !watch->done) {
            watch->milliseconds = double(watch->since.nsecsElapsed()) / 1e6;
            watch->done = true;
        }
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && armed && !done) {
            _painted = true;
            armed = false;
        }
        return false;
    }

private:
    static FrameWatch *&active()
    {
        static FrameWatch *watch = nullptr;
        return watch;
    }

    bool _painted = false;
};

// The application of a benchmark that watches frames, and times each event it handles from the
// event loop.
class BenchApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Frames are painted on this thread; other threads' events do not count.
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        if (_depth++ == 0)
            _eventTimer.start();
        const bool handled = QApplication::notify(receiver, event);
        if (--_depth == 0) {
            _longestEventMs = std::max(_longestEventMs, double(_eventTimer.nsecsElapsed()) / 1e6);
            FrameWatch::afterOutermostEvent();
        }
        return handled;
    }

    // The longest this thread took over one event from the event loop since the last reset: the
    // longest piece of the client's work that held the thread, without the time the thread spent
    // waiting in the event loop.
    double longestEventMs() const { return _longestEventMs; }
    void resetLongestEvent() { _longestEventMs = 0; }

private:
    int _depth = 0;
    QElapsedTimer _eventTimer;
    double _longestEventMs = 0;
};

} // namespace zelko::bench
