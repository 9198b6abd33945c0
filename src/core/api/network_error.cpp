/*
 * The description serves as both the what() text and the shown text. A cancelled call is reported
 * as kind other, with no status.
 */
#include "core/api/network_error.h"

namespace zelko {

NetworkError::NetworkError(Kind kind, QString description, std::optional<int> statusCode)
    : std::runtime_error(description.toStdString())
    , _kind(kind)
    , _description(std::move(description))
    , _statusCode(statusCode)
{ }

NetworkError NetworkError::cancelled()
{
    return NetworkError(Kind::other, QStringLiteral("The request was cancelled."));
}

} // namespace zelko
