#pragma once

#include "core/api/sse_event.h"
#include "core/json/json.h"
#include "core/storage/token_storage.h"

#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>
#include <qcoro/qcoroasyncgenerator.h>

#include <memory>
#include <variant>

class QNetworkAccessManager;

namespace zelko {

// A file part of a multipart form: the local file read from `path`, sent under `fileName`.
struct FormFile
{
    QString path;
    QString fileName;
};

// One multipart field value: a text, a number (sent as its text form) or a file.
using FormValue = std::variant<QString, qint64, FormFile>;
// Multipart fields in the order they are sent.
using FormFields = QList<QPair<QString, FormValue>>;
// Query parameters in the order they are sent.
using QueryParams = QList<QPair<QString, QString>>;

struct GetOptions
{
    bool auth = false;
    QueryParams query;
};

struct PostOptions
{
    bool auth = false;
};

// Calls the service: adds the client headers and the bearer token, decodes the reply and turns
// every failure into ApiException (see api_exception.h). Several calls may be in flight at once.
class ApiClient
{
public:
    ApiClient();
    ~ApiClient();
    ApiClient(const ApiClient &) = delete;
    ApiClient &operator=(const ApiClient &) = delete;

    QCoro::Task<Json> getJson(QString path, GetOptions options = {});
    QCoro::Task<Json> postJson(QString path, Json body, PostOptions options = {});
    // Always authenticated.
    QCoro::Task<Json> postForm(QString path, FormFields fields);
    QCoro::Task<Json> uploadFile(QString fileName, QString filePath);

    // The streamed chat call: lazy, one event at a time; destroying the generator aborts the
    // request. Transport failures reach the reader as NetworkError (network_error.h).
    QCoro::AsyncGenerator<SseEvent> postSse(Json body);

    TokenStorage &tokenStorage() { return _tokenStorage; }

    // Parses one trimmed event block (lines separated by LF). Never fails.
    static SseEvent _parseSseChunk(const QString &block);

private:
    TokenStorage _tokenStorage;
    std::unique_ptr<QNetworkAccessManager> _network;
};

} // namespace zelko
