#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>

namespace zelko {

// The one failure of the service layer: a message ready to show, and the HTTP status when the
// failure came with a response.
class ApiException : public std::exception
{
public:
    explicit ApiException(QString message, std::optional<int> statusCode = std::nullopt);

    const QString &message() const noexcept { return _message; }
    std::optional<int> statusCode() const noexcept { return _statusCode; }
    const char *what() const noexcept override { return _what.c_str(); }

private:
    QString _message;
    std::optional<int> _statusCode;
    std::string _what;
};

} // namespace zelko
