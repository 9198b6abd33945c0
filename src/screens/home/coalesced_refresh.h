#pragma once

#include <QObject>

#include <functional>

namespace zelko {

// Runs a refresh once at the next turn of the event loop, however often it was asked for meanwhile:
// a burst of state announcements costs one rebuild.
class CoalescedRefresh : public QObject
{
    Q_OBJECT

public:
    CoalescedRefresh(std::function<void()> refresh, QObject *parent);

    void request();

private:
    std::function<void()> _refresh;
    bool _pending = false;
};

} // namespace zelko
