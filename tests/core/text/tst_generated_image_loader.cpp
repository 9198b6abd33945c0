/*
 * Tests the loader that turns a generated-image entry, either inline Base64 text or an address,
 * into image bytes. It covers how the text is normalised, how the cache key is formed, how formats
 * are recognised from leading bytes, how the cache keeps and evicts entries, and how downloads are
 * fetched from scripted local servers. Before each test, init supplies fresh servers, an in-memory
 * secure store and default download limits. It also points the service origin at _service, while
 * _elsewhere stands for a foreign host. The loader's cache outlives each test, so linked entries
 * take addresses made distinct by unique(). Loads are awaited with the coroutine test helpers, and
 * each test checks both the result and the requests the servers recorded.
 */
#include "config/api_config.h"
#include "core/storage/memory_secure_store.h"
#include "core/storage/token_storage.h"
#include "core/text/generated_image_loader.h"
#include "support/coro_test.h"
#include "support/scripted_http_server.h"

#include <QTcpServer>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using zelko::ApiConfig;
using zelko::GeneratedImageEntry;
using zelko::GeneratedImageLoader;
using zelko::ImageDownload;
using zelko::testing::RecordedRequest;
using zelko::testing::ScriptedHttpServer;
using zelko::testing::ScriptedReply;

namespace {

// The bytes of a string literal, NUL characters included.
template <std::size_t size> QByteArray literalBytes(const char (&literal)[size])
{
    // size counts the NUL the compiler appends, so size - 1 keeps every written byte, embedded
    // NULs included, where the const char * constructor alone would stop at the first NUL.
    return QByteArray(literal, size - 1);
}

// Leading bytes of the formats the recognition rows label PNG, JPEG and WebP, which the loader
// must accept; each literal is at least 12 bytes long, the least those rows accept.
const QByteArray png = literalBytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01");
const QByteArray jpeg = literalBytes("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0");
const QByteArray webp = literalBytes("RIFF\x24\0\0\0WEBPVP8 ");
// GIF and HTML stand for bodies the loader must refuse: recognisesImages expects neither to be
// taken for an image.
const QByteArray gif = literalBytes("GIF89a\x01\0\x01\0\x80\0\0");
const QByteArray html = QByteArrayLiteral("<!doctype html><html><body>Not found</body></html>");

// An entry with inline Base64 text only; its address stays empty, so nothing can be fetched for
// it.
GeneratedImageEntry inlineImage(const QString &base64)
{
    return { base64, QString() };
}

// An entry with an address only, so loading it always goes through the network path or the cache.
GeneratedImageEntry linkedImage(const QString &url)
{
    return { QString(), url };
}

ScriptedReply imageReply(const QByteArray &bytes)
{
    // Content-Type is image/png whatever the bytes are, as with the JPEG in
    // cachedImageNeedsNoRequest, so acceptance rests on the bytes.
    return ScriptedReply(200).header("Content-Type", "image/png").piece(bytes);
}

// An image-looking body of `size` bytes.
QByteArray largeImage(qsizetype size)
{
    // Pads the PNG bytes with 'x' up to `size`, so the format check passes and only the size
    // decides the outcome; `size` must not be below png.size().
    return png + QByteArray(size - png.size(), 'x');
}

} // namespace

class TestGeneratedImageLoader : public QObject
{
    Q_OBJECT

private:
    // Addresses on _service get the service's headers once init overrides the origin; _elsewhere
    // is a second local server that must never receive them.
    std::unique_ptr<ScriptedHttpServer> _service;
    std::unique_ptr<ScriptedHttpServer> _elsewhere;

    // Every test uses addresses of its own: the cache lives for the whole process.
    static QString unique(const char *path)
    {
        // counter is shared by every test in the process: the first unique("/img/a.png") gives
        // "/img/a.png?n=1", the next "?n=2". The recorded request.path carries no query, so the
        // query changes only the cache key.
        static int counter = 0;
        return QStringLiteral("%1?n=%2").arg(QLatin1String(path)).arg(++counter);
    }

    static QByteArray pathOf(const QString &url) { return QUrl(url).path().toUtf8(); }

private Q_SLOTS:
    void init()
    {
        // Clearing token caches and installing an empty in-memory store leaves every test signed
        // out, so a token saved by one test never reaches the next.
        zelko::TokenStorage::resetCachesForTesting();
        zelko::SecureStore::setInstance(std::make_shared<zelko::MemorySecureStore>());
        // Default-constructed limits undo the narrower cap and timeouts that capsTheBody and
        // givesNoneWhenTheServiceIsSilentOrAway install.
        GeneratedImageLoader::setDownloadLimitsForTesting({});
        _service = std::make_unique<ScriptedHttpServer>();
        _elsewhere = std::make_unique<ScriptedHttpServer>();
        // The override must give a falsy result to count as accepted; after it, requests to
        // _service are treated as requests to the service.
        QVERIFY(!ApiConfig::overrideServiceOrigin(_service->origin()));
    }

    void cleanup()
    {
        // Servers are destroyed after each test so recorded requests and routes never carry over.
        _service.reset();
        _elsewhere.reset();
    }

    // Rows for _normalizeBase64: all white space, Unicode spaces and the byte order mark included,
    // is removed. A leading lower-case "data:" prefix is dropped up to its first comma, and blank
    // text gives an empty string.
    void normalizeBase64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare") << QStringLiteral("iVBORw0KGgo=") << QStringLiteral("iVBORw0KGgo=");
        QTest::newRow("broken over lines")
            << QStringLiteral(" iVBO\r\nRw0K\n\tGgo=\n") << QStringLiteral("iVBORw0KGgo=");
        QTest::newRow("Unicode spaces") << QStringLiteral("iVBO\u00A0Rw0K\u3000Ggo=\uFEFF")
                                        << QStringLiteral("iVBORw0KGgo=");
        QTest::newRow("data URL") << QStringLiteral("data:image/png;base64,iVBO Rw0KGgo=")
                                  << QStringLiteral("iVBORw0KGgo=");
        QTest::newRow("data URL after white space")
            << QStringLiteral("\n data:image/png;base64,iVBORw0KGgo=") << QStringLiteral("iVBORw0KGgo=");
        QTest::newRow("data URL, first comma") << QStringLiteral("data:a,b,c") << QStringLiteral("b,c");
        // Without a comma the prefix stays, yet the white space is still removed: "data:abc d"
        // becomes "data:abcd".
        QTest::newRow("data without comma") << QStringLiteral("data:abc d") << QStringLiteral("data:abcd");
        QTest::newRow("comma without data") << QStringLiteral("ab,cd") << QStringLiteral("ab,cd");
        QTest::newRow("upper-case DATA is no data URL") << QStringLiteral("DATA:x,y") << QStringLiteral("DATA:x,y");
        QTest::newRow("blank") << QStringLiteral(" \n ") << QString();
    }

    void normalizeBase64()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(GeneratedImageLoader::_normalizeBase64(text), expected);
    }

    // Non-blank inline text gives "b64:" plus its normalised form and wins over any address;
    // otherwise the trimmed address is resolved against the API base, and an entry with neither
    // gives an empty key.
    void cacheKey_data()
    {
        QTest::addColumn<QString>("b64Json");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("inline wins") << QStringLiteral("AAAA") << QStringLiteral("/a.png")
                                     << QStringLiteral("b64:AAAA");
        QTest::newRow("data URL keyed as bare")
            << QStringLiteral("data:image/png;base64,AA\nAA") << QString() << QStringLiteral("b64:AAAA");
        QTest::newRow("blank inline falls to the address")
            << QStringLiteral(" \n") << QStringLiteral("/a.png") << QStringLiteral("https://svc.test/a.png");
        QTest::newRow("relative to the base")
            << QString() << QStringLiteral(" img/a.png ") << QStringLiteral("https://svc.test/api/img/a.png");
        QTest::newRow("absolute") << QString() << QStringLiteral("https://cdn.test/a.png")
                                  << QStringLiteral("https://cdn.test/a.png");
        QTest::newRow("nothing") << QString() << QString() << QString();
    }

    void cacheKey()
    {
        QFETCH(QString, b64Json);
        QFETCH(QString, url);
        QFETCH(QString, expected);
        // A fixed origin keeps the expected keys stable; init sets the local server's origin again
        // before the next test.
        QVERIFY(!ApiConfig::overrideServiceOrigin(QStringLiteral("https://svc.test")));
        QCOMPARE(GeneratedImageLoader::_cacheKey({ b64Json, url }), expected);
    }

    // Rows compare _looksLikeImage with extensionFromBytes: only PNG, JPEG and WebP are accepted,
    // and the extension falls back to png when the bytes tell nothing.
    void recognisesImages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("image");
        QTest::addColumn<QString>("extension");
        QTest::newRow("PNG") << png << true << QStringLiteral("png");
        QTest::newRow("JPEG") << jpeg << true << QStringLiteral("jpg");
        QTest::newRow("WebP") << webp << true << QStringLiteral("webp");
        // The extension looks less closely than the acceptance check: this RIFF header is refused
        // yet still named webp.
        QTest::newRow("RIFF that is no WebP")
            << literalBytes("RIFF\0\0\0\0WAVEfmt ") << false << QStringLiteral("webp");
        QTest::newRow("GIF") << gif << false << QStringLiteral("png");
        QTest::newRow("HTML") << html << false << QStringLiteral("png");
        // png.first(11) is refused while the 12-byte RIFF row below is accepted, so acceptance
        // needs at least 12 bytes.
        QTest::newRow("PNG shorter than 12 bytes") << png.first(11) << false << QStringLiteral("png");
        // Three bytes are too few to accept but enough for jpg; two bytes fall back to png.
        QTest::newRow("JPEG start only") << QByteArray("\xFF\xD8\xFF") << false << QStringLiteral("jpg");
        QTest::newRow("two JPEG bytes") << QByteArray("\xFF\xD8") << false << QStringLiteral("png");
        QTest::newRow("RIFF in 12 bytes") << literalBytes("RIFF\0\0\0\0WEBP") << true << QStringLiteral("webp");
        QTest::newRow("RIFF in 11 bytes") << literalBytes("RIFF\0\0\0\0WEB") << false << QStringLiteral("png");
        QTest::newRow("empty") << QByteArray() << false << QStringLiteral("png");
    }

    void recognisesImages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, image);
        QFETCH(QString, extension);
        QCOMPARE(GeneratedImageLoader::_looksLikeImage(bytes), image);
        QCOMPARE(GeneratedImageLoader::extensionFromBytes(bytes), extension);
    }

    // Decoding tolerates a data URL, line breaks and missing padding. A foreign character, a lone
    // trailing character, data after padding, non-ASCII letters, fewer than 12 decoded bytes and a
    // GIF all give none.
    void inlineImages_data()
    {
        QTest::addColumn<QString>("b64Json");
        QTest::addColumn<QByteArray>("expected"); // empty: none
        const QString base64 = QString::fromLatin1(png.toBase64());
        QTest::newRow("bare") << base64 << png;
        QTest::newRow("data URL") << QStringLiteral("data:image/png;base64,") + base64 << png;
        QTest::newRow("broken over lines") << base64.left(8) + QStringLiteral("\r\n  ") + base64.mid(8) + u'\n' << png;
        QTest::newRow("JPEG") << QString::fromLatin1(jpeg.toBase64()) << jpeg;
        QTest::newRow("unpadded") << QString::fromLatin1(png.toBase64(QByteArray::OmitTrailingEquals)) << png;
        QTest::newRow("not Base64") << QStringLiteral("iVBOR*w0KGgo") << QByteArray();
        // Twenty-nine characters: seven whole groups and one character that encodes nothing.
        QTest::newRow("dangling character")
            << QString::fromLatin1(png.toBase64(QByteArray::OmitTrailingEquals)) + QStringLiteral("AA") << QByteArray();
        // The padded text of the 20-byte PNG is 28 characters ending in '=', so the four
        // characters after it put padding inside the text.
        QTest::newRow("padding inside") << QString::fromLatin1(png.toBase64()) + QStringLiteral("AAAA") << QByteArray();
        QTest::newRow("non-ASCII") << QStringLiteral("iVBORw0KGgoکک") << QByteArray();
        QTest::newRow("fewer than 12 bytes") << QString::fromLatin1(png.first(11).toBase64()) << QByteArray();
        QTest::newRow("GIF") << QString::fromLatin1(gif.toBase64()) << QByteArray();
    }

    // Inline images never touch the network, not even when they are broken and an address is given.
    void inlineImages()
    {
        QFETCH(QString, b64Json);
        QFETCH(QByteArray, expected);
        // The fallback address would serve a valid PNG, so a broken inline entry that fell back to
        // it would return png instead of none and leave a request behind.
        _service->route("GET", "/fallback.png", imageReply(png));
        const GeneratedImageEntry entry { b64Json, QStringLiteral("/fallback.png") };
        ZELKO_AWAIT(bytes, GeneratedImageLoader::loadBytes(entry));
        QCOMPARE(bytes.value_or(QByteArray()), expected);
        // cachedBytes agrees with the load: valid inline data is kept, and refused data leaves no
        // entry.
        QCOMPARE(GeneratedImageLoader::cachedBytes(entry).value_or(QByteArray()), expected);
        QVERIFY(_service->requests().isEmpty());
    }

    // Loading the bare text caches the WebP under its normalised key; the data-URL form broken
    // over a line normalises to the same key, so cachedBytes finds it without any load.
    void inlineFormsShareOneCacheEntry()
    {
        const QString base64 = QString::fromLatin1(webp.toBase64());
        ZELKO_AWAIT(bytes, GeneratedImageLoader::loadBytes(inlineImage(base64)));
        QCOMPARE(bytes, std::optional<QByteArray>(webp));
        const auto wrapped = GeneratedImageLoader::cachedBytes(
            inlineImage(QStringLiteral("data:image/webp;base64,") + base64.left(4) + u'\n' + base64.mid(4)));
        QCOMPARE(wrapped, std::optional<QByteArray>(webp));
    }

    void sendsTokenAndClientHeadersToTheServiceOnly_data()
    {
        QTest::addColumn<QString>("where"); // "service" or "elsewhere"
        // {service} and {other}: the origins; {serviceHost} and {otherHost}: their host and port.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("path on the service") << "service"
                                             << "/img/a.png" << QByteArray("/img/a.png");
        // "img/b.png" resolves under the /api/ base, so the service sees /api/img/b.png, as in
        // cacheKey.
        QTest::newRow("relative to the base") << "service"
                                              << "img/b.png" << QByteArray("/api/img/b.png");
        QTest::newRow("absolute on the service") << "service"
                                                 << "{service}/img/c.png" << QByteArray("/img/c.png");
        // Same kind of local address on another port is another origin, so it gets no service
        // headers.
        QTest::newRow("another port") << "elsewhere"
                                      << "{other}/img/d.png" << QByteArray("/img/d.png");
        // A prefix comparison of the texts would take this for the service.
        QTest::newRow("service origin as user info")
            << "elsewhere"
            << "http://{serviceHost}@{otherHost}/img/e.png" << QByteArray("/img/e.png");
    }

    void sendsTokenAndClientHeadersToTheServiceOnly()
    {
        QFETCH(QString, where);
        QFETCH(QString, link);
        QFETCH(QByteArray, path);
        // The saved token makes the Authorization checks meaningful: the service must get it and
        // the foreign server must not.
        ZELKO_AWAIT_VOID(zelko::TokenStorage().saveToken(QStringLiteral("secret-token")));
        // Only the server the row names gets a route, so its request list alone is inspected.
        ScriptedHttpServer &server = where == QLatin1String("service") ? *_service : *_elsewhere;
        server.route("GET", path, imageReply(png));
        // Placeholders are filled at run time from each server's origin() and authority.
        const QString url = QString(link)
                                .replace(QStringLiteral("{service}"), _service->origin())
                                .replace(QStringLiteral("{other}"), _elsewhere->origin())
                                .replace(QStringLiteral("{serviceHost}"), QUrl(_service->origin()).authority())
                                .replace(QStringLiteral("{otherHost}"), QUrl(_elsewhere->origin()).authority());
        // unique adds only a query, which leaves the recorded path the row expects.
        ZELKO_AWAIT(bytes, GeneratedImageLoader::loadBytes(linkedImage(unique(qPrintable(url)))));
        QCOMPARE(bytes, std::optional<QByteArray>(png));
        QCOMPARE(server.requests().size(), 1);
        const RecordedRequest &request = server.requests().first();
        QCOMPARE(request.path, path);
        QCOMPARE(request.header("Accept"), QByteArray("image/*"));
        if (where == QLatin1String("service")) {
            QCOMPARE(request.header("Authorization"), QByteArray("Bearer secret-token"));
            QCOMPARE(request.header("X-Zelko-Client"), QByteArray(ApiConfig::clientKind));
            QCOMPARE(request.header("X-Zelko-App-Key"), ApiConfig::appKey().toUtf8());
        } else {
            // The check is that the token is absent, so an Authorization header without it would
            // still pass.
            QVERIFY(!request.header("Authorization").contains("secret-token"));
            QVERIFY(!request.hasHeader("X-Zelko-Client"));
            QVERIFY(!request.hasHeader("X-Zelko-App-Key"));
        }
    }

    // Without a saved token the service still gets the app key but no Authorization header.
    void signedOutSendsNoToken()
    {
        _service->route("GET", "/img/signed-out.png", imageReply(png));
        ZELKO_AWAIT(bytes, GeneratedImageLoader::loadBytes(linkedImage(unique("/img/signed-out.png"))));
        QVERIFY(bytes.has_value());
        const RecordedRequest &request = _service->requests().first();
        QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(request.hasHeader("X-Zelko-App-Key"));
    }

    // The first load fetches and caches; the second is served from memory, so the server records
    // exactly one request.
    void cachedImageNeedsNoRequest()
    {
        _service->route("GET", "/img/cached.png", imageReply(jpeg));
        const GeneratedImageEntry entry = linkedImage(unique("/img/cached.png"));
        QVERIFY(!GeneratedImageLoader::cachedBytes(entry).has_value());
        ZELKO_AWAIT(first, GeneratedImageLoader::loadBytes(entry));
        QCOMPARE(first, std::optional<QByteArray>(jpeg));
        QCOMPARE(GeneratedImageLoader::cachedBytes(entry), std::optional<QByteArray>(jpeg));
        ZELKO_AWAIT(second, GeneratedImageLoader::loadBytes(entry));
        QCOMPARE(second, std::optional<QByteArray>(jpeg));
        QCOMPARE(_service->requests().size(), 1);
    }

    // The cache is bounded: images past its weight push out the one used longest ago, which is
    // then fetched again, while the recent ones are still served from memory.
    void evictedImageIsFetchedAgain()
    {
        constexpr qsizetype imageSize = qsizetype(9) * 1024 * 1024;
        const QByteArray body = largeImage(imageSize);
        _service->route("GET", "/img/large.png", imageReply(body));
        // One image more than the capacity holds: with a capacity of, say, 64 MiB, 64 / 9 gives 7,
        // plus 1 makes 8 loads, so the last load pushes out the first.
        const int count = int(GeneratedImageLoader::cacheCapacityBytes / imageSize) + 1;
        QList<GeneratedImageEntry> entries;
        for (int index = 0; index < count; ++index) {
            entries.append(linkedImage(unique("/img/large.png")));
            ZELKO_AWAIT(loaded, GeneratedImageLoader::loadBytes(entries.last()));
            QCOMPARE(loaded.value_or(QByteArray()).size(), imageSize);
        }
        QCOMPARE(_service->requests().size(), count);
        QVERIFY(!GeneratedImageLoader::cachedBytes(entries.first()).has_value());
        QVERIFY(GeneratedImageLoader::cachedBytes(entries.last()).has_value());

        // Reloading the first entry costs one more request; the last entry stays cached, so
        // loading it leaves the count at count + 1.
        ZELKO_AWAIT(again, GeneratedImageLoader::loadBytes(entries.first()));
        QCOMPARE(again, std::optional<QByteArray>(body));
        QCOMPARE(_service->requests().size(), count + 1);
        ZELKO_AWAIT(recent, GeneratedImageLoader::loadBytes(entries.last()));
        QVERIFY(recent.has_value());
        QCOMPARE(_service->requests().size(), count + 1);
    }

    // Bodies failing the format check are refused even with status 200, and a 404 or 500 is
    // refused even when the body is a PNG.
    void refusedRepliesAreNotCached_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("HTML page with 200") << 200 << html;
        QTest::newRow("GIF with 200") << 200 << gif;
        QTest::newRow("empty body") << 200 << QByteArray();
        QTest::newRow("not found, image body") << 404 << png;
        QTest::newRow("server error") << 500 << html;
    }

    // A refused reply gives none, is not kept, and the next load asks again.
    void refusedRepliesAreNotCached()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // ScriptedReply::text labels every body text/html, so the rows differ only in status and
        // bytes.
        _service->route("GET", "/img/refused.png", ScriptedReply::text(status, body, "text/html"));
        const GeneratedImageEntry entry = linkedImage(unique("/img/refused.png"));
        ZELKO_AWAIT(first, GeneratedImageLoader::loadBytes(entry));
        QVERIFY(!first.has_value());
        QVERIFY(!GeneratedImageLoader::cachedBytes(entry).has_value());
        ZELKO_AWAIT(second, GeneratedImageLoader::loadBytes(entry));
        QVERIFY(!second.has_value());
        // Two requests show the failure was not remembered either: each load asks the server
        // again.
        QCOMPARE(_service->requests().size(), 2);
    }

    // The cap holds both when Content-Length announces the size and when chunked framing leaves it
    // unknown until the bytes arrive; exactly 64 KiB passes and one byte more fails.
    void capsTheBody_data()
    {
        QTest::addColumn<int>("framing");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("accepted");
        const int cap = 64 * 1024;
        const auto announced = int(ScriptedReply::Framing::contentLength);
        const auto chunked = int(ScriptedReply::Framing::chunked);
        QTest::newRow("announced, at the cap") << announced << cap << true;
        QTest::newRow("announced, over the cap") << announced << cap + 1 << false;
        QTest::newRow("unannounced, at the cap") << chunked << cap << true;
        // 4 * cap keeps the body coming long after the cap, so the loader has to stop reading and
        // close the connection itself.
        QTest::newRow("unannounced, over the cap") << chunked << 4 * cap << false;
    }

    void capsTheBody()
    {
        QFETCH(int, framing);
        QFETCH(int, size);
        QFETCH(bool, accepted);
        ImageDownload::Limits limits;
        limits.maximumBytes = 64 * 1024;
        GeneratedImageLoader::setDownloadLimitsForTesting(limits);
        const QByteArray body = largeImage(size);
        ScriptedReply reply(200);
        reply.header("Content-Type", "image/png").framing(ScriptedReply::Framing(framing));
        // Pieces of 8 KiB with a 5 ms pause each: 64 KiB takes 8 pieces and 256 KiB takes 32, so
        // the body arrives over time rather than at once.
        for (qsizetype at = 0; at < body.size(); at += 8 * 1024)
            reply.piece(body.mid(at, 8 * 1024)).pause(5ms);
        _service->route("GET", "/img/large.png", reply);
        const GeneratedImageEntry entry = linkedImage(unique("/img/large.png"));
        ZELKO_AWAIT(bytes, GeneratedImageLoader::loadBytes(entry));
        QCOMPARE(bytes.has_value(), accepted);
        QCOMPARE(GeneratedImageLoader::cachedBytes(entry).has_value(), accepted);
        // QTRY_COMPARE polls, since the server may notice the client's close only after the load
        // has returned.
        if (!accepted)
            QTRY_COMPARE(_service->connectionsClosedByClient(), 1);
    }

    // Headers are decided for each address of a redirect chain: the service request carries the
    // token, and the target on the other server gets neither the token nor the app key.
    void followsRedirectsDecidingHeadersPerAddress()
    {
        ZELKO_AWAIT_VOID(zelko::TokenStorage().saveToken(QStringLiteral("secret-token")));
        const QByteArray elsewhere = _elsewhere->origin().toUtf8() + "/cdn/a.png";
        _service->route("GET", "/img/moved.png", ScriptedReply(302, "Found").header("Location", elsewhere));
        _elsewhere->route("GET", "/cdn/a.png", imageReply(png));
        ZELKO_AWAIT(bytes, GeneratedImageLoader::loadBytes(linkedImage(unique("/img/moved.png"))));
        QCOMPARE(bytes, std::optional<QByteArray>(png));
        QCOMPARE(_service->requests().first().header("Authorization"), QByteArray("Bearer secret-token"));
        QCOMPARE(_elsewhere->requests().size(), 1);
        QVERIFY(!_elsewhere->requests().first().hasHeader("Authorization"));
        QVERIFY(!_elsewhere->requests().first().hasHeader("X-Zelko-App-Key"));
    }

    // A redirect back to the same address never ends, so the loader must give up with none; six
    // recorded requests are the first plus five followed redirects.
    void stopsEndlessRedirects()
    {
        _service->route("GET", "/img/loop.png", ScriptedReply(302, "Found").header("Location", "/img/loop.png"));
        ZELKO_AWAIT(bytes, GeneratedImageLoader::loadBytes(linkedImage(unique("/img/loop.png"))));
        QVERIFY(!bytes.has_value());
        QCOMPARE(_service->requests().size(), 6);
    }

    // Shortened 300 ms limits end a stalled reply; a port with nothing listening fails at once.
    // Both must give none.
    void givesNoneWhenTheServiceIsSilentOrAway()
    {
        ImageDownload::Limits limits;
        limits.connect = 300ms;
        limits.receive = 300ms;
        GeneratedImageLoader::setDownloadLimitsForTesting(limits);
        _service->route("GET", "/img/stalled.png", ScriptedReply(200).header("Content-Type", "image/png").stall());
        ZELKO_AWAIT(stalled, GeneratedImageLoader::loadBytes(linkedImage(unique("/img/stalled.png"))));
        QVERIFY(!stalled.has_value());

        // Listening and then closing yields a local port that was just free and now refuses
        // connections.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString away = QStringLiteral("http://127.0.0.1:%1/a.png").arg(closed.serverPort());
        closed.close();
        ZELKO_AWAIT(refused, GeneratedImageLoader::loadBytes(linkedImage(away)));
        QVERIFY(!refused.has_value());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication with an event loop for the network
// replies.
QTEST_GUILESS_MAIN(TestGeneratedImageLoader)
#include "tst_generated_image_loader.moc"
