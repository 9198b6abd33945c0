/*
 * Waits on the event loop for the screenshot tour. waitUntil checks a condition every frame inside
 * a nested event loop and gives up at a deadline by throwing TourFailure. settle uses it to wait
 * until a window's posted layouts and deletions are delivered and its finite animations have
 * stopped. It then runs two more frames so that the last changes are painted.
 */
#include "event_waits.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QWidget>

namespace zelko::shots {

namespace {

using namespace std::chrono_literals;

// About one frame at 60 Hz; both the polling interval and runOneFrame use it.
constexpr auto frame = 16ms;

// Lets the event loop run for one frame.
void runOneFrame()
{
    QEventLoop loop;
    QTimer::singleShot(frame, &loop, &QEventLoop::quit);
    loop.exec();
}

// A negative totalDuration means the animation loops forever, so endless spinners are not waited
// for.
bool hasFiniteAnimationRunning(const QWidget *window)
{
    const auto animations = window->findChildren<QAbstractAnimation *>();
    return std::any_of(animations.begin(), animations.end(), [](const QAbstractAnimation *animation) {
        return animation->state() == QAbstractAnimation::Running && animation->totalDuration() >= 0;
    });
}

} // namespace

void waitUntil(const std::function<bool()> &condition, const QString &what, std::chrono::milliseconds limit)
{
    // A condition that already holds returns at once, without entering an event loop.
    if (condition())
        return;
    QEventLoop loop;
    bool held = false;
    QTimer check;
    check.setInterval(frame);
    // Both timers and the loop live on this stack frame, so the lambda's references stay valid
    // until exec returns.
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition()) {
            held = true;
            loop.quit();
        }
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    check.start();
    deadline.start(limit);
    loop.exec();
    // The condition is checked once more after the deadline, so one that came true during the last
    // frame still counts.
    if (!held && !condition())
        throw TourFailure(QStringLiteral("gave up waiting for %1 after %2 ms").arg(what).arg(limit.count()));
}

void settle(QWidget *window)
{
    waitUntil(
        [window] {
            // Posted layouts and deletions are delivered before each check, so removed or resized
            // widgets do not keep an animation count alive.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !hasFiniteAnimationRunning(window);
        },
        QStringLiteral("the window's animations to end"), 10s);
    // Rebuilds scheduled by the last change run at the end of a turn; the frame after them paints.
    runOneFrame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    runOneFrame();
}

} // namespace zelko::shots
