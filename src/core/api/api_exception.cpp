/*
 * Keeps the message also as a UTF-8 std::string, so what() returns stable storage.
 */
#include "core/api/api_exception.h"

namespace zelko {

ApiException::ApiException(QString message, std::optional<int> statusCode)
    : _message(std::move(message))
    , _statusCode(statusCode)
    , _what(_message.toStdString())
{ }

} // namespace zelko
