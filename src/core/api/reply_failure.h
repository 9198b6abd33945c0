#pragma once

#include "core/api/network_error.h"
#include "core/api/reply_monitor.h"

#include <optional>

namespace zelko {

// The status of the response, when one arrived.
std::optional<int> replyStatus(const QNetworkReply &reply);

// How the exchange watched by `monitor` failed, or nullopt when it succeeded: a time-out, an
// unreachable service, a status outside 200 to 299, a body shorter than its declared length
// (`bodyBytes` were received), or any other failure of the network layer.
std::optional<NetworkError> replyFailure(const ReplyMonitor &monitor, qint64 bodyBytes);

} // namespace zelko
