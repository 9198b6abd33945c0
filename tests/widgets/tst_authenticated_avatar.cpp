/*
 * Tests the avatar view that loads an image from an address and shows a fallback label when it has
 * none or the load fails. Each case gets a fresh scripted HTTP server standing for the service,
 * plus a state scope pointed at its origin that holds a stored token. The cases check which
 * headers go to the service and to a foreign host, that successful bytes are cached and evicted by
 * weight, that failures are retried rather than cached, and that destroying a view early is
 * handled. loadedView is the common entry: it builds a view and blocks until the load has settled.
 */
#include "providers/state_fixture.h"
#include "support/scripted_http_server.h"
#include "widgets/authenticated_avatar.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace zelko;
using namespace zelko::testing;

namespace {

QByteArray pngBytes()
{
    // An 8 by 4 red image is enough to give real PNG bytes that decode into an image.
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

ScriptedReply pngReply()
{
    return ScriptedReply::text(200, pngBytes(), "image/png");
}

// A view that has finished its load (or never started one).
std::unique_ptr<AuthenticatedAvatar> loadedView(const QString &url)
{
    auto view = std::make_unique<AuthenticatedAvatar>(url, new QLabel(QStringLiteral("S")));
    QSignalSpy finished(view.get(), &AuthenticatedAvatar::loadFinished);
    // Only waits when the outcome is still open; a blank address fails and a cached address shows
    // at once, and waiting on the signal then would stall the full ten seconds.
    if (!view->hasImage() && !view->failed())
        finished.wait(10000);
    return view;
}

} // namespace

// The authenticated image view against scripted servers on loopback: one stands for the service,
// another for a foreign host.
class TestAuthenticatedAvatar : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScriptedHttpServer> _service;
    std::unique_ptr<StateScope> _scope;

private Q_SLOTS:
    void init()
    {
        _service = std::make_unique<ScriptedHttpServer>();
        // The scope is tied to this server's origin, so relative addresses and the token apply to
        // it.
        _scope = std::make_unique<StateScope>(_service->origin());
        _scope->storeToken(QStringLiteral("secret-token"));
    }

    void cleanup()
    {
        // Torn down in the reverse order of init, so the scope is released before the server whose
        // origin it holds.
        _scope.reset();
        _service.reset();
    }

    void emptyUrlShowsTheFallbackWithoutARequest()
    {
        const auto view = loadedView(QStringLiteral("  "));
        QVERIFY(view->failed());
        QVERIFY(!view->hasImage());
        QVERIFY(!view->fallback()->isHidden());
        // The short wait lets any stray request arrive before the server's count is read.
        QTest::qWait(50);
        QCOMPARE(_service->requests().size(), 0);
    }

    void serviceImageIsFetchedOnceWithTheToken()
    {
        _service->route("GET", "/api/avatar.php", pngReply());
        // The relative address resolves under the service's /api/ path, matching the route
        // registered above.
        const auto first = loadedView(QStringLiteral("avatar.php?id=7"));
        QVERIFY(first->hasImage());
        QVERIFY(first->fallback()->isHidden());
        QCOMPARE(_service->requests().size(), 1);
        const auto &request = _service->requests().first();
        // Qt's transport headers (Host, Connection, ...) may come first; of ours, Accept leads.
        const QList<QByteArray> names = request.headerNames();
        // Finds the first header the client sets itself, skipping any transport headers that come
        // before it.
        const auto firstOwn = std::find_if(names.cbegin(), names.cend(), [](const QByteArray &name) {
            return name.toLower() == "accept" || name.toLower().startsWith("x-zelko")
                || name.toLower() == "authorization";
        });
        QVERIFY(firstOwn != names.cend());
        QCOMPARE(firstOwn->toLower(), QByteArray("accept"));
        QCOMPARE(request.header("Accept"), QByteArray("image/*"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer secret-token"));
        QVERIFY(request.hasHeader("X-Zelko-App-Key"));
        QVERIFY(request.hasHeader("X-Zelko-Client"));

        // A second view of the same address, after the first has finished, takes the cached bytes.
        const auto second = loadedView(_service->origin() + QStringLiteral("/api/avatar.php?id=7"));
        QVERIFY(second->hasImage());
        QCOMPARE(_service->requests().size(), 1);
    }

    // The cache is bounded: images past its weight push out the one shown longest ago, which is
    // fetched again when shown, while a recent one still needs no request.
    void evictedImageIsFetchedAgainWhenShown()
    {
        QByteArray body = pngBytes();
        // Zero bytes are appended after the PNG data so each image sits 1024 bytes under the
        // per-image limit and weighs almost the most allowed.
        body.append(QByteArray(AuthenticatedAvatar::maxImageBytes - body.size() - 1024, '\0'));
        _service->route("GET", "/api/avatar.php", ScriptedReply::text(200, body, "image/png"));
        // One image more than fits by weight; if the capacity held four such bodies, count would
        // be 5 and the fifth load would push out id=0.
        const int count = int(AuthenticatedAvatar::cacheCapacityBytes / body.size()) + 1;
        for (int index = 0; index < count; ++index)
            QVERIFY(loadedView(QStringLiteral("avatar.php?id=%1").arg(index))->hasImage());
        QCOMPARE(_service->requests().size(), count);

        // The most recently loaded image is still cached, so reloading it adds no request.
        QVERIFY(loadedView(QStringLiteral("avatar.php?id=%1").arg(count - 1))->hasImage());
        QCOMPARE(_service->requests().size(), count);
        // id=0 was shown longest ago and evicted, so it is fetched again, bringing the count to
        // count + 1.
        QVERIFY(loadedView(QStringLiteral("avatar.php?id=0"))->hasImage());
        QCOMPARE(_service->requests().size(), count + 1);
    }

    void foreignHostGetsAcceptAlone()
    {
        ScriptedHttpServer foreign;
        foreign.route("GET", "/pic.png", pngReply());
        // The foreign server has its own origin, so the view must not send the service token or
        // client headers there.
        const auto view = loadedView(foreign.origin() + QStringLiteral("/pic.png"));
        QVERIFY(view->hasImage());
        QCOMPARE(foreign.requests().size(), 1);
        const auto &request = foreign.requests().first();
        QCOMPARE(request.header("Accept"), QByteArray("image/*"));
        QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(!request.hasHeader("X-Zelko-App-Key"));
        QVERIFY(!request.hasHeader("X-Zelko-Client"));
        QCOMPARE(_service->requests().size(), 0);
    }

    void failuresAreNotCached_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // A 200 reply with an empty body fails just as a 404 does.
        QTest::newRow("empty body") << 200 << QByteArray();
        QTest::newRow("status") << 404 << QByteArray("missing");
    }

    void failuresAreNotCached()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        // The status is put into the path, giving for example /api/failing-404.png; mid(5) strips
        // "/api/" to get the relative form.
        const QByteArray path = "/api/failing-" + QByteArray::number(status) + ".png";
        _service->route("GET", path, ScriptedReply::text(status, body, "image/png"));
        // The second route for the same path answers the retry, as the two loads below expect.
        _service->route("GET", path, pngReply());
        const auto failed = loadedView(QString::fromLatin1(path.mid(5)));
        QVERIFY(failed->failed());
        QVERIFY(!failed->fallback()->isHidden());
        const auto retried = loadedView(QString::fromLatin1(path.mid(5)));
        QVERIFY(retried->hasImage());
        // Exactly two requests show the failure was not cached and the retry went to the server.
        QCOMPARE(_service->requests().size(), 2);
    }

    void viewGoneBeforeTheReplyIsLeftAlone()
    {
        _service->route("GET", "/api/slow.png", pngReply());
        {
            // The view is destroyed as soon as the block ends, before any reply can arrive.
            AuthenticatedAvatar view(QStringLiteral("slow.png"), new QLabel);
        }
        // Whatever the exchange had reached, nothing resumes into the destroyed view.
        QTest::qWait(200);
        // At most the one request started by the view may reach the server.
        QVERIFY(_service->requests().size() <= 1);
    }
};

QTEST_MAIN(TestAuthenticatedAvatar)
#include "tst_authenticated_avatar.moc"
