/*
 * Exercises the attachment upload service against a scripted HTTP server on loopback, with the
 * client already signed in through SignedInService. Each test routes a canned reply for the upload
 * path, writes a real file into a temporary directory and awaits upload(). It then checks either
 * the one multipart request the server recorded and the attachment handed back, or the exception
 * raised. Reply-shape failures carry no status code, while service errors keep the HTTP status and
 * the service's error text.
 */
#include "core/api/api_exception.h"
#include "core/api/unreadable_file_error.h"
#include "services/account_service_fixture.h"
#include "services/attachment_service.h"

#include <QFile>
#include <QTemporaryDir>

using namespace zelko;
using namespace zelko::testing;

namespace {

const QByteArray uploadPath = "/api/upload_attachment.php";

} // namespace

class TestAttachmentService : public QObject
{
    Q_OBJECT

private:
    SignedInService _service;
    QTemporaryDir _files;

    // Returns an empty path when the file cannot be opened or fewer bytes were written than asked,
    // so callers QVERIFY a non-empty result before uploading.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = _files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

private Q_SLOTS:
    void init()
    {
        // start() has already failed the test when it returns false; QVERIFY then leaves init
        // without checking the directory.
        QVERIFY(_service.start());
        QVERIFY(_files.isValid());
    }

    void uploadSendsTheFileAndReturnsTheAttachment()
    {
        _service.server->route("POST", uploadPath,
            ScriptedReply::json(
                200, R"({"ok":true,"attachment":{"id":31,"original_name":"chart.png","kind":"document","size":"6"}})"));
        // The explicit length keeps exactly these 6 bytes, which the scripted reply's size field
        // also reports as "6".
        const QByteArray bytes("\x89PNG\r\n", 6);
        const QString path = writeFile(QStringLiteral("local-copy.bin"), bytes);
        QVERIFY(!path.isEmpty());

        AttachmentService service;
        // The display name differs from the local file name "local-copy.bin", so the check on the
        // multipart filename shows that the display name is sent, UTF-8 encoded, and the local
        // name is not.
        ZELKO_AWAIT(attachment, service.upload(path, QStringLiteral("نمودار.png")));

        QCOMPARE(_service.server->requests().size(), 1);
        const RecordedRequest &request = _service.server->requests().first();
        compareRequest(request, "POST", uploadPath);
        const QList<MultipartPart> parts = parseMultipart(request);
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].name, QByteArray("file"));
        QVERIFY(parts[0].fileName.has_value());
        QCOMPARE(*parts[0].fileName, QStringLiteral("نمودار.png").toUtf8());
        QCOMPARE(parts[0].data, bytes);

        // The attachment object comes back as the service sent it; the composer reads it.
        QCOMPARE(toJsonBytes(attachment),
            QByteArray(R"({"id":31,"original_name":"chart.png","kind":"document","size":"6"})"));
    }

    void unusableReplyFails_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Every row is a 200 reply, so the failure must come from the body's shape: a missing,
        // null, list or text attachment, a top level that is not an object, or no body at all.
        QTest::newRow("no attachment") << QByteArray(R"({"ok":true})");
        QTest::newRow("null attachment") << QByteArray(R"({"attachment":null})");
        QTest::newRow("attachment as a list") << QByteArray(R"({"attachment":[{"id":"1"}]})");
        QTest::newRow("attachment as a text") << QByteArray(R"({"attachment":"a1"})");
        QTest::newRow("reply not an object") << QByteArray(R"([{"attachment":{"id":"1"}}])");
        QTest::newRow("empty body") << QByteArray();
    }

    void unusableReplyFails()
    {
        QFETCH(QByteArray, body);
        _service.server->route("POST", uploadPath, ScriptedReply::json(200, body));
        const QString path = writeFile(QStringLiteral("a.txt"), "hello");
        QVERIFY(!path.isEmpty());
        AttachmentService service;
        ZELKO_AWAIT_FAILURE(failure, ApiException, service.upload(path, QStringLiteral("a.txt")));
        QCOMPARE(failure.message(), QStringLiteral("پاسخ آپلود نامعتبر بود."));
        // No status code marks a failure in reading the reply, unlike serviceErrorPassesThrough,
        // where the HTTP status is kept.
        QCOMPARE(failure.statusCode(), std::nullopt);
    }

    void serviceErrorPassesThrough()
    {
        // A 413 with an error member must surface that text as the message and 413 as the status
        // code.
        _service.server->route("POST", uploadPath, ScriptedReply::json(413, R"({"error":"Too large"})"));
        const QString path = writeFile(QStringLiteral("big.bin"), "0123456789");
        QVERIFY(!path.isEmpty());
        AttachmentService service;
        ZELKO_AWAIT_FAILURE(failure, ApiException, service.upload(path, QStringLiteral("big.bin")));
        QCOMPARE(failure.message(), QStringLiteral("Too large"));
        QCOMPARE(failure.statusCode(), 413);
    }

    void unreadableFileFailsBeforeSending()
    {
        _service.server->route("POST", uploadPath, ScriptedReply::json(200, R"({"attachment":{"id":"1"}})"));
        AttachmentService service;
        // The path lies in the temporary directory but was never written, so reading it fails
        // before any request can start.
        ZELKO_AWAIT_FAILURE(failure, UnreadableFileError,
            service.upload(_files.filePath(QStringLiteral("missing.png")), QStringLiteral("missing.png")));
        QCOMPARE(failure.fileName(), QStringLiteral("missing.png"));
        // Lets the event loop run briefly, so a request that had been sent would have been
        // recorded before the log is checked.
        QTest::qWait(50);
        QVERIFY(_service.server->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAttachmentService)
#include "tst_attachment_service.moc"
