#pragma once

#include "core/storage/memory_secure_store.h"
#include "core/storage/secure_store.h"
#include "core/theme/zelko_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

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

// Notes the end of the first frame painted after it is armed: the paint is synchronous, so a zero
// timer posted from it runs once the frame is out.
class FrameWatch : public QObject
{
public:
    explicit FrameWatch(QWidget *viewport) { viewport->installEventFilter(this); }

    bool armed = false;
    bool done = false;
    QElapsedTimer since;
    double milliseconds = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && armed && !done) {
            QTimer::singleShot(0, this, [this] {
                milliseconds = double(since.nsecsElapsed()) / 1e6;
                done = true;
            });
            armed = false;
        }
        return false;
    }
};

} // namespace zelko::bench
