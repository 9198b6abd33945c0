/*
 * Tests SupportService against a scripted local server: each test routes one method on the tickets
 * path to a canned JSON reply, runs one service call, then checks both the recorded requests and
 * the parsed result. The tests pin down where each call looks for its data: fetchTicketDetail and
 * replyToTicket read a nested "detail" object, while createTicket reads "ticket" and "messages" at
 * the top level. When a reply has no usable detail, replyToTicket issues a second GET for the
 * ticket. Failures surface as ApiException, whether they come as an "error" field in a 200 reply
 * or as a refused status.
 */
#include "core/api/api_exception.h"
#include "services/account_service_fixture.h"
#include "services/support_service.h"

using namespace zelko;
using namespace zelko::testing;

namespace {

// Every call uses this one path; the tests tell calls apart only by HTTP method, query and form
// fields.
const QByteArray ticketsPath = "/api/tickets.php";

// A reply with ticket t7 and two messages inside a "detail" object, shared by the detail, reply
// and re-read tests.
const QByteArray detailOfT7
    = R"({"detail":{"ticket":{"id":"t7","status":"answered","can_reply":true},)"
      R"("messages":[{"author_type":"user","body":"Hello"},{"author_type":"admin","body":"Hi"}]}})";

// Collects message bodies in reply order, so one comparison checks both the count and the order;
// an empty detail gives an empty list.
QStringList bodies(const SupportTicketDetail &detail)
{
    QStringList result;
    for (const SupportMessage &message : detail.messages)
        result.append(message.body);
    return result;
}

// The calls of the service, so that one table can run each of them against the same reply.
enum class Call
{
    fetchTickets,
    fetchTicketDetail,
    createTicket,
    replyToTicket,
};

} // namespace

// Registering these types lets Call and std::optional<int> serve as data columns read back with
// QFETCH.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(std::optional<int>)

class TestSupportService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function, so each test gets a started service; if start() returns
    // false, that test fails at this point.
    void init() { QVERIFY(_service.start()); }

    void fetchTickets()
    {
        _service.server->route("GET", ticketsPath,
            ScriptedReply::json(200,
                R"({"tickets":[{"id":"t1","department":"tech","status":"open"},{"id":"t2","status":"closed"}],)"
                R"("departments":{"tech":"Technical","billing":"Billing"},"can_create":true})"));
        SupportService service;
        // ZELKO_AWAIT fails the test unless the task succeeds, then binds its value to overview.
        ZELKO_AWAIT(overview, service.fetchTickets());
        QCOMPARE(_service.server->requests().size(), 1);
        const RecordedRequest &request = _service.server->requests().first();
        compareRequest(request, "GET", ticketsPath);
        QVERIFY(request.body.isEmpty());
        QCOMPARE(overview.tickets.size(), 2);
        QCOMPARE(overview.tickets[1].id, QStringLiteral("t2"));
        QCOMPARE(overview.departments.size(), 2);
        // The departments map is expected in reply order, as pairs of key and label.
        QCOMPARE(overview.departments[0].first, QStringLiteral("tech"));
        QVERIFY(!overview.canCreateTicket());
    }

    void fetchTicketDetail_data()
    {
        QTest::addColumn<QString>("ticketId");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expectedId");
        QTest::addColumn<QStringList>("expectedBodies");
        const QStringList t7Bodies { QStringLiteral("Hello"), QStringLiteral("Hi") };
        // The expected id always comes from the reply, never from the id sent; the rows differ
        // only in the query and in how the reply is shaped.
        QTest::newRow("detail") << QStringLiteral("t7") << QByteArray("id=t7") << detailOfT7 << QStringLiteral("t7")
                                << t7Bodies;
        // The id is percent-encoded into the query: "&" becomes %26 and the space %20, so "a&b c"
        // is sent as id=a%26b%20c.
        QTest::newRow("id needing escapes")
            << QStringLiteral("a&b c") << QByteArray("id=a%26b%20c") << detailOfT7 << QStringLiteral("t7") << t7Bodies;
        // This row and the three below expect an empty detail, not a failure, when "detail" is
        // missing, is not an object, or the reply is an array.
        QTest::newRow("no detail gives the empty detail") << QStringLiteral("t7") << QByteArray("id=t7")
                                                          << QByteArray(R"({"ok":true})") << QString() << QStringList();
        // A ticket and messages at the top level are ignored here, though createTicket reads
        // exactly that shape.
        QTest::newRow("top-level ticket is not read")
            << QStringLiteral("t7") << QByteArray("id=t7")
            << QByteArray(R"({"ticket":{"id":"t7"},"messages":[{"body":"Hello"}]})") << QString() << QStringList();
        QTest::newRow("detail not an object") << QStringLiteral("t7") << QByteArray("id=t7")
                                              << QByteArray(R"({"detail":"t7"})") << QString() << QStringList();
        QTest::newRow("reply not an object")
            << QStringLiteral("t7") << QByteArray("id=t7") << QByteArray("[]") << QString() << QStringList();
    }

    void fetchTicketDetail()
    {
        QFETCH(QString, ticketId);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, reply);
        QFETCH(QString, expectedId);
        QFETCH(QStringList, expectedBodies);
        _service.server->route("GET", ticketsPath, ScriptedReply::json(200, reply));
        SupportService service;
        ZELKO_AWAIT(detail, service.fetchTicketDetail(ticketId));
        QCOMPARE(_service.server->requests().size(), 1);
        compareRequest(_service.server->requests().first(), "GET", ticketsPath, query);
        QCOMPARE(detail.ticket.id, expectedId);
        QCOMPARE(bodies(detail), expectedBodies);
    }

    void createTicket_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expectedId");
        QTest::addColumn<QStringList>("expectedBodies");
        // createTicket reads the ticket and messages from the top level of the reply.
        QTest::newRow("ticket and messages at the top level")
            << QByteArray(R"({"ok":true,"ticket":{"id":"t9","status":"open"},"messages":[{"body":"Help"}]})")
            << QStringLiteral("t9") << QStringList { QStringLiteral("Help") };
        // The reverse of fetchTicketDetail: a nested detail object yields nothing here.
        QTest::newRow("detail object is not read") << detailOfT7 << QString() << QStringList();
        // Fields of the wrong JSON type give an empty detail rather than a failure.
        QTest::newRow("nothing useful") << QByteArray(R"({"ticket":[],"messages":{}})") << QString() << QStringList();
    }

    void createTicket()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expectedId);
        QFETCH(QStringList, expectedBodies);
        _service.server->route("POST", ticketsPath, ScriptedReply::json(200, reply));
        SupportService service;
        // The arguments are body, department and subject, in that order; the form sends them as
        // action, department, subject, body.
        ZELKO_AWAIT(detail,
            service.createTicket(QStringLiteral("The body\nsecond line"), QStringLiteral("billing"),
                QStringLiteral("\u067E\u0631\u062F\u0627\u062E\u062A")));
        QCOMPARE(_service.server->requests().size(), 1);
        const RecordedRequest &request = _service.server->requests().first();
        compareRequest(request, "POST", ticketsPath);
        // The subject is compared as raw bytes, and the body keeps its line break inside the form
        // field.
        QCOMPARE(formParts(request),
            (QList<QByteArray> {
                "action = create",
                "department = billing",
                "subject = \xd9\xbe\xd8\xb1\xd8\xaf\xd8\xa7\xd8\xae\xd8\xaa",
                "body = The body\nsecond line",
            }));
        QCOMPARE(detail.ticket.id, expectedId);
        QCOMPARE(bodies(detail), expectedBodies);
    }

    // A detail object in the reply is used as it stands, so no second request follows.
    void replyWithDetailNeedsOneRequest()
    {
        _service.server->route("POST", ticketsPath, ScriptedReply::json(200, detailOfT7));
        SupportService service;
        // The first argument is the message body and the second the ticket id, as the form fields
        // below show.
        ZELKO_AWAIT(detail, service.replyToTicket(QStringLiteral("Thanks"), QStringLiteral("t7")));
        QCOMPARE(_service.server->requests().size(), 1);
        const RecordedRequest &request = _service.server->requests().first();
        compareRequest(request, "POST", ticketsPath);
        QCOMPARE(formParts(request), (QList<QByteArray> { "action = reply", "ticket_id = t7", "body = Thanks" }));
        QCOMPARE(detail.ticket.id, QStringLiteral("t7"));
        QVERIFY(detail.ticket.canReply);
        QCOMPARE(bodies(detail), (QStringList { QStringLiteral("Hello"), QStringLiteral("Hi") }));
    }

    // Each row gives a reply without a usable nested detail; a top-level ticket, even one with
    // another id, does not count.
    void replyWithoutDetailReadsTheTicketAgain_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("no detail") << QByteArray(R"({"ok":true})");
        QTest::newRow("detail not an object") << QByteArray(R"({"detail":null})");
        QTest::newRow("top-level ticket only") << QByteArray(R"({"ticket":{"id":"other"},"messages":[]})");
    }

    void replyWithoutDetailReadsTheTicketAgain()
    {
        QFETCH(QByteArray, reply);
        _service.server->route("POST", ticketsPath, ScriptedReply::json(200, reply));
        // The GET route serves the re-read; the result must come from it, with id t7, not from the
        // POST reply.
        _service.server->route("GET", ticketsPath, ScriptedReply::json(200, detailOfT7));
        SupportService service;
        ZELKO_AWAIT(detail, service.replyToTicket(QStringLiteral("Thanks"), QStringLiteral("t7")));
        QCOMPARE(_service.server->requests().size(), 2);
        compareRequest(_service.server->requests()[0], "POST", ticketsPath);
        // The re-read asks for the same ticket the reply went to, with an empty body.
        compareRequest(_service.server->requests()[1], "GET", ticketsPath, "id=t7");
        QVERIFY(_service.server->requests()[1].body.isEmpty());
        QCOMPARE(detail.ticket.id, QStringLiteral("t7"));
        QCOMPARE(bodies(detail), (QStringList { QStringLiteral("Hello"), QStringLiteral("Hi") }));
    }

    void failureOfTheSecondReadReachesTheCaller()
    {
        _service.server->route("POST", ticketsPath, ScriptedReply::json(200, R"({"ok":true})"));
        // A failure on the re-read must reach the caller, even though the reply itself succeeded.
        _service.server->route("GET", ticketsPath, ScriptedReply::json(403, R"({"error":"Not your ticket"})"));
        SupportService service;
        ZELKO_AWAIT_FAILURE(failure, ApiException, service.replyToTicket(QStringLiteral("x"), QStringLiteral("t7")));
        QCOMPARE(failure.message(), QStringLiteral("Not your ticket"));
        QCOMPARE(failure.statusCode(), std::optional<int>(403));
        QCOMPARE(_service.server->requests().size(), 2);
    }

    void failuresReachTheCaller_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<int>>("statusCode");
        // Each call gets two rows, labelled with the call's name through addRow's format string.
        const std::pair<Call, const char *> calls[] = {
            { Call::fetchTickets, "fetchTickets" },
            { Call::fetchTicketDetail, "fetchTicketDetail" },
            { Call::createTicket, "createTicket" },
            { Call::replyToTicket, "replyToTicket" },
        };
        for (const auto &[call, name] : calls) {
            // The reply also carries fields each call would otherwise parse, so "error" must win
            // over them; with status 200 the failure has no status code.
            QTest::addRow("%s: error in a success", name)
                << call << 200 << QByteArray(R"({"tickets":[],"ticket":{"id":"t1"},"detail":{},"error":"Busy"})")
                << QStringLiteral("Busy") << std::optional<int>();
            // With a refused status, the failure carries both the message and the status code.
            QTest::addRow("%s: refused with error", name) << call << 401 << QByteArray(R"({"error":"Sign in again"})")
                                                          << QStringLiteral("Sign in again") << std::optional<int>(401);
        }
    }

    void failuresReachTheCaller()
    {
        QFETCH(Call, call);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(std::optional<int>, statusCode);
        // Only the two fetch calls use GET, so the route must match the method each call sends.
        const bool reading = call == Call::fetchTickets || call == Call::fetchTicketDetail;
        _service.server->route(reading ? "GET" : "POST", ticketsPath, ScriptedReply::json(status, reply));
        SupportService service;
        // settle is called directly rather than through ZELKO_AWAIT_FAILURE, so that describe()
        // can explain a task that succeeded or threw something else.
        const auto outcome = settle(run(&service, call));
        const std::optional<ApiException> failure = outcome.failure<ApiException>();
        QVERIFY2(failure, outcome.describe().constData());
        QCOMPARE(failure->message(), message);
        QCOMPARE(failure->statusCode(), statusCode);
        // One request only: a failed reply must not trigger replyToTicket's re-read.
        QCOMPARE(_service.server->requests().size(), 1);
    }

private:
    // Awaits one service call and drops its result, so calls with different result types can share
    // one task type; every argument is "t1".
    static QCoro::Task<void> run(SupportService *service, Call call)
    {
        const QString text = QStringLiteral("t1");
        switch (call) {
        case Call::fetchTickets:
            co_await service->fetchTickets();
            break;
        case Call::fetchTicketDetail:
            co_await service->fetchTicketDetail(text);
            break;
        case Call::createTicket:
            co_await service->createTicket(text, text, text);
            break;
        case Call::replyToTicket:
            co_await service->replyToTicket(text, text);
            break;
        }
    }

    // The fixture whose server is started before each test and records the requests that the
    // checks read.
    SignedInService _service;
};

QTEST_GUILESS_MAIN(TestSupportService)
#include "tst_support_service.moc"
