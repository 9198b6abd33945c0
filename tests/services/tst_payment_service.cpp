/*
 * Checks that starting a plan payment posts one form part naming the plan and returns payment_url
 * as text. The call fails when the link is missing, empty or null, when the reply is not an
 * object, when the reply carries an error key even next to a link, and when the server refuses
 * with an HTTP status. Each of these cases sends exactly one request.
 */
#include "core/api/api_exception.h"
#include "services/account_service_fixture.h"
#include "services/payment_service.h"

using namespace zelko;
using namespace zelko::testing;

Q_DECLARE_METATYPE(std::optional<int>)

namespace {

const QByteArray paymentPath = "/api/payment.php";
// The fixed message expected whenever the reply yields no usable link.
const QString noLinkText = QStringLiteral("لینک پرداخت دریافت نشد.");

} // namespace

class TestPaymentService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(_service.start()); }

    void startPlanPayment_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("link");
        QTest::newRow("link given") << QByteArray("{\"ok\":true,\"payment_url\":\"https://pay.example/start?id=7\"}")
                                    << QStringLiteral("https://pay.example/start?id=7");
        // A numeric payment_url is accepted and returned in text form, "12".
        QTest::newRow("link in text form") << QByteArray(R"({"payment_url":12})") << QStringLiteral("12");
    }

    void startPlanPayment()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, link);
        _service.server->route("POST", paymentPath, ScriptedReply::json(200, reply));
        PaymentService service;
        ZELKO_AWAIT(paymentUrl, service.startPlanPayment(QStringLiteral("gold 30")));
        QCOMPARE(paymentUrl, link);
        QCOMPARE(_service.server->requests().size(), 1);
        const RecordedRequest &request = _service.server->requests().first();
        compareRequest(request, "POST", paymentPath);
        // The plan goes out as a single form part, its inner space kept.
        QCOMPARE(formParts(request), (QList<QByteArray> { "plan = gold 30" }));
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<int>>("statusCode");
        const std::optional<int> none;
        QTest::newRow("no link") << 200 << QByteArray(R"({"ok":true})") << noLinkText << none;
        QTest::newRow("empty link") << 200 << QByteArray(R"({"payment_url":""})") << noLinkText << none;
        QTest::newRow("null link") << 200 << QByteArray(R"({"payment_url":null})") << noLinkText << none;
        QTest::newRow("not an object") << 200 << QByteArray("[\"https://pay.example\"]") << noLinkText << none;
        // The error key decides the outcome even when a link is also present.
        QTest::newRow("service error wins over a link")
            << 200 << QByteArray("{\"payment_url\":\"https://pay.example\",\"error\":\"Plan closed\"}")
            << QStringLiteral("Plan closed") << none;
        QTest::newRow("refused") << 404 << QByteArray(R"({"error":"Unknown plan"})") << QStringLiteral("Unknown plan")
                                 << std::optional<int>(404);
    }

    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(std::optional<int>, statusCode);
        _service.server->route("POST", paymentPath, ScriptedReply::json(status, reply));
        PaymentService service;
        ZELKO_AWAIT_FAILURE(failure, ApiException, service.startPlanPayment(QStringLiteral("p1")));
        QCOMPARE(failure.message(), message);
        QCOMPARE(failure.statusCode(), statusCode);
        // Even a failed start sends only one request.
        QCOMPARE(_service.server->requests().size(), 1);
    }

private:
    SignedInService _service;
};

QTEST_GUILESS_MAIN(TestPaymentService)
#include "tst_payment_service.moc"
