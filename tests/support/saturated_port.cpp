#include "support/saturated_port.h"

namespace zelko::testing {

SaturatedPort::SaturatedPort()
{
    _server.setListenBacklogSize(0);
    if (!_server.listen(QHostAddress::LocalHost))
        return;
    _server.pauseAccepting();
    // The kernel completes connections into the listen queue until it is full, then drops new
    // attempts; the first filler that cannot connect proves the queue full.
    for (int i = 0; i < 16 && !_saturated; ++i) {
        auto filler = std::make_unique<QTcpSocket>();
        filler->connectToHost(QHostAddress::LocalHost, _server.serverPort());
        if (filler->waitForConnected(300))
            _fillers.push_back(std::move(filler));
        else
            _saturated = true;
    }
}

QString SaturatedPort::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort());
}

} // namespace zelko::testing
