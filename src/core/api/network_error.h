#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace zelko {

// A failed exchange with the service as the HTTP layer saw it: the kind of failure, the status of
// the response when one came, and the HTTP layer's own description. The streamed chat call hands
// it to its reader unchanged; the JSON calls turn it into ApiException.
class NetworkError : public std::runtime_error
{
public:
    enum class Kind
    {
        timeout, // connecting, sending or receiving took too long
        connection, // the service could not be reached
        status, // the service answered with a status outside 200 to 299
        other, // anything else: cancelled, certificate failure, broken transfer
    };

    NetworkError(Kind kind, QString description, std::optional<int> statusCode = std::nullopt);
    // The call's client was destroyed before the call was through.
    static NetworkError cancelled();

    Kind kind() const noexcept { return _kind; }
    std::optional<int> statusCode() const noexcept { return _statusCode; }
    const QString &description() const noexcept { return _description; }

private:
    Kind _kind;
    QString _description;
    std::optional<int> _statusCode;
};

} // namespace zelko
