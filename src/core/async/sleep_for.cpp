#include "core/async/sleep_for.h"

#include <QTimer>
#include <qcoro/qcorotimer.h>

namespace zelko {

QCoro::Task<void> sleepFor(std::chrono::milliseconds duration)
{
    QTimer timer;
    // A coarse timer may fire a twentieth early; a wait asked for is a wait at least that long.
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

QCoro::Task<void> yieldToEventLoop()
{
    co_await sleepFor(std::chrono::milliseconds::zero());
}

} // namespace zelko
