#pragma once

#include "config/api_config.h"
#include "core/storage/memory_secure_store.h"
#include "core/storage/token_storage.h"
#include "support/coro_test.h"
#include "support/multipart.h"
#include "support/scripted_http_server.h"

#include <QTest>

#include <memory>

namespace zelko::testing {

// A signed-in client talking to a fresh scripted service on loopback: the origin points at the
// server, and the in-memory secure store holds `token`.
class SignedInService
{
public:
    static constexpr const char *token = "service-token";

    // Call from init(); returns false (with the test already failed) when the setup went wrong.
    bool start()
    {
        server = std::make_unique<ScriptedHttpServer>();
        if (const std::optional<QString> refused = ApiConfig::overrideServiceOrigin(server->origin())) {
            QTest::qFail(qPrintable(*refused), __FILE__, __LINE__);
            return false;
        }
        SecureStore::setInstance(std::make_shared<MemorySecureStore>());
        TokenStorage::resetCachesForTesting();
        TokenStorage storage;
        return settle(storage.saveToken(QString::fromLatin1(token))).succeeded();
    }

    std::unique_ptr<ScriptedHttpServer> server;
};

// One multipart part in a form that reads well in a failed comparison.
inline QByteArray describePart(const MultipartPart &part)
{
    QByteArray text = part.name;
    if (part.fileName)
        text += "; filename=" + *part.fileName;
    if (!part.contentType.isEmpty())
        text += "; type=" + part.contentType;
    return text + " = " + part.data;
}

inline QList<QByteArray> formParts(const RecordedRequest &request)
{
    QList<QByteArray> parts;
    for (const MultipartPart &part : parseMultipart(request))
        parts.append(describePart(part));
    return parts;
}

// Checks that the request went to `path` with `method` and `query`, carrying the session token.
// Callers stop when QTest::currentTestFailed() is set.
inline void compareRequest(
    const RecordedRequest &request, const QByteArray &method, const QByteArray &path, const QByteArray &query = {})
{
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, path);
    QCOMPARE(request.query, query);
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer ") + SignedInService::token);
}

} // namespace zelko::testing
