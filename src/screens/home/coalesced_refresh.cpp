/*
 * Defers the refresh callback to a zero-delay single-shot timer; a pending flag drops further
 * requests until it has run.
 */
#include "screens/home/coalesced_refresh.h"

#include <QTimer>

namespace zelko {

CoalescedRefresh::CoalescedRefresh(std::function<void()> refresh, QObject *parent)
    : QObject(parent)
    , _refresh(std::move(refresh))
{ }

void CoalescedRefresh::request()
{
    if (_pending)
        return;
    _pending = true;
    QTimer::singleShot(0, this, [this] {
        _pending = false;
        _refresh();
    });
}

} // namespace zelko
