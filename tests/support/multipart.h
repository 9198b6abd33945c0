#pragma once

#include "support/scripted_http_server.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace zelko::testing {

// One part of a multipart/form-data body.
struct MultipartPart
{
    QByteArray name;
    std::optional<QByteArray> fileName;
    QByteArray contentType; // empty when the part has none
    QByteArray data;
};

// The parts of a recorded multipart request, in order. Empty when the request is not multipart or
// its body does not follow the format.
QList<MultipartPart> parseMultipart(const RecordedRequest &request);

} // namespace zelko::testing
