/*
 * Uploads a file through the API client and returns the reply's "attachment" object. A reply
 * without that object throws ApiException instead of returning an empty value.
 */
#include "services/attachment_service.h"

#include "core/api/api_exception.h"

namespace zelko {

QCoro::Task<Json> AttachmentService::upload(QString path, QString fileName)
{
    const Json reply = co_await _apiClient.uploadFile(fileName, path);
    if (const Json *attachment = jsonObject(reply, "attachment"))
        co_return *attachment;
    throw ApiException(QStringLiteral("پاسخ آپلود نامعتبر بود."));
}

} // namespace zelko
