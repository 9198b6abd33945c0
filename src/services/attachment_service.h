#pragma once

#include "core/api/api_client.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace zelko {

class AttachmentService
{
public:
    // Uploads the file at `path` under `fileName` and returns the service's attachment object.
    QCoro::Task<Json> upload(QString path, QString fileName);

private:
    ApiClient _apiClient;
};

} // namespace zelko
