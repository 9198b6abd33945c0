#pragma once

#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <vector>

namespace zelko::testing {

// A loopback port whose listen queue is full and never drained: a new connection to it hangs in the
// connect phase, as one to an unresponsive host does.
class SaturatedPort
{
public:
    SaturatedPort();

    // False when the system accepted every filler connection and the port could not be saturated.
    bool saturated() const { return _saturated; }
    QString origin() const;

private:
    QTcpServer _server;
    std::vector<std::unique_ptr<QTcpSocket>> _fillers;
    bool _saturated = false;
};

} // namespace zelko::testing
