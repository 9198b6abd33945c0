/*
 * Exercises the support-ticket endpoint of a server started as a child process. initTestCase
 * starts the shared server and signs in one user, and the later slots rely on running in their
 * declared order. emptyOverview expects no tickets, ticketConversationWithSupport creates one, and
 * ticketsAreprivate reads it back. waitForAnswer polls a ticket until the admin reply that the
 * server adds on its own has arrived. answerComesAfterARestart uses a server of its own to show
 * that a pending answer still comes after a restart.
 */
#include "server_process.h"
#include "test_api.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

namespace {

// Polls the ticket until support has answered it or the time is up.
nlohmann::json waitForAnswer(TestApi &api, const std::string &id, int timeoutMs = 8000)
{
    // With the default of 8000 ms and 50 ms sleeps, this makes at most about 160 polls.
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        auto detail = api.get("tickets.php?id=" + id).json["detail"];
        // The status is checked before sleeping, so an already answered ticket returns at once. On
        // expiry the unanswered detail is returned, and the caller's status comparison then fails
        // instead of looping forever.
        if (detail["ticket"]["status"] == "answered" || deadline.hasExpired()) {
            return detail;
        }
        QThread::msleep(50);
    }
}

} // namespace

class TestServerSupport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(_server.start());
        _api = std::make_unique<TestApi>(_server.port());
        QVERIFY(!_api->signIn("09125000001").empty());
    }

    void emptyOverview()
    {
        const auto overview = _api->get("tickets.php");
        QCOMPARE(overview.status, 200);
        // No ticket can exist yet, because this user was signed in fresh by initTestCase.
        QVERIFY(overview.json["tickets"].empty());
        QVERIFY(overview.json["can_create"] == true);
        QVERIFY(overview.json["departments"].contains("sales_finance"));
        QVERIFY(overview.json["departments"].contains("tech_support"));
    }

    void refusedTickets_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::newRow("unknown department") << "marketing"
                                            << "s"
                                            << "b";
        // Two spaces count as blank, so the server is expected to trim before checking.
        QTest::newRow("blank subject") << "tech_support"
                                       << "  "
                                       << "b";
        QTest::newRow("blank body") << "tech_support"
                                    << "s"
                                    << "";
        QTest::newRow("long subject") << "tech_support" << QString(256, 's') << "b";
    }

    void refusedTickets()
    {
        QFETCH(QString, department);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        const auto reply = _api->postForm("tickets.php",
            { { "action", "create" }, { "department", department.toStdString() }, { "subject", subject.toStdString() },
                { "body", body.toStdString() } });
        QCOMPARE(reply.status, 400);
        QVERIFY(!reply.error().empty());
    }

    void ticketConversationWithSupport()
    {
        const auto created = _api->postForm("tickets.php",
            { { "action", "create" }, { "department", "tech_support" },
                { "subject", "ورود انجام نمی‌شود" }, { "body", "کد تایید نمی‌رسد" } });
        QCOMPARE(created.status, 200);
        const auto &ticket = created.json["ticket"];
        const auto id = ticket["id"].get<std::string>();
        // A new ticket starts in review with only the user's message, and it cannot be replied to
        // until support answers.
        QCOMPARE(ticket["status"].get<std::string>(), std::string("in_review"));
        QVERIFY(ticket["can_reply"] == false);
        QCOMPARE(created.json["messages"].size(), std::size_t(1));
        QCOMPARE(created.json["messages"][0]["author_type"].get<std::string>(), std::string("user"));

        auto overview = _api->get("tickets.php").json;
        // While a ticket is in review, a new ticket in another department is refused with 403, and
        // so is a reply.
        QVERIFY(overview["can_create"] == false);
        QCOMPARE(
            _api->postForm("tickets.php",
                    { { "action", "create" }, { "department", "sales_finance" }, { "subject", "s" }, { "body", "b" } })
                .status,
            403);
        QCOMPARE(
            _api->postForm("tickets.php", { { "action", "reply" }, { "ticket_id", id }, { "body", "?" } }).status, 403);

        // After the 300 ms reply delay set in _server, the admin message arrives. The ticket
        // becomes answered, replies are allowed again, and creating a ticket is allowed again.
        auto detail = waitForAnswer(*_api, id);
        QCOMPARE(detail["ticket"]["status"].get<std::string>(), std::string("answered"));
        QVERIFY(detail["ticket"]["can_reply"] == true);
        QCOMPARE(detail["messages"].size(), std::size_t(2));
        QCOMPARE(detail["messages"][1]["author_type"].get<std::string>(), std::string("admin"));
        QVERIFY(_api->get("tickets.php").json["can_create"] == true);

        const auto replied = _api->postForm(
            "tickets.php", { { "action", "reply" }, { "ticket_id", id }, { "body", "ممنون، حل شد؟" } });
        QCOMPARE(replied.status, 200);
        // The user's reply makes three messages and puts the ticket back in review. The second
        // wait then expects a fourth message from support.
        QCOMPARE(replied.json["detail"]["messages"].size(), std::size_t(3));
        QCOMPARE(replied.json["detail"]["ticket"]["status"].get<std::string>(), std::string("in_review"));
        detail = waitForAnswer(*_api, id);
        QCOMPARE(detail["messages"].size(), std::size_t(4));
    }

    // This slot depends on the ticket created by the previous slot.
    void ticketsAreprivate()
    {
        const auto list = _api->get("tickets.php").json["tickets"];
        QVERIFY(!list.empty());
        const auto id = list[0]["id"].get<std::string>();
        TestApi other(_server.port());
        other.signIn("09125000002");
        QVERIFY(other.get("tickets.php").json["tickets"].empty());
        // To another user the ticket reads as not found, the same 404 that id 999999 gets below.
        QCOMPARE(other.get("tickets.php?id=" + id).status, 404);
        QCOMPARE(
            other.postForm("tickets.php", { { "action", "reply" }, { "ticket_id", id }, { "body", "x" } }).status, 404);
        QCOMPARE(_api->get("tickets.php?id=999999").status, 404);
        // A close action with no ticket_id is refused as a bad request.
        QCOMPARE(_api->postForm("tickets.php", { { "action", "close" } }).status, 400);
    }

    void answerComesAfterARestart()
    {
        // The 1500 ms delay is long enough for the restart to happen before the answer is due, so
        // the restarted process must deliver it.
        ServerProcess server({ "--ticket-reply-ms", "1500" });
        QVERIFY(server.start());
        TestApi api(server.port());
        api.signIn("09125000003");
        const auto id = api.postForm("tickets.php",
                               { { "action", "create" }, { "department", "sales_finance" }, { "subject", "invoice" },
                                   { "body", "please send it" } })
                            .json["ticket"]["id"]
                            .get<std::string>();
        QVERIFY(server.restart({ "--ticket-reply-ms", "1500" }));
        TestApi again(server.port());
        // Reusing the token checks that the session outlasts the restart.
        again.setToken(api.token());
        QCOMPARE(waitForAnswer(again, id)["ticket"]["status"].get<std::string>(), std::string("answered"));
    }

    // Expecting 0 from stop shows the shared server was still running after every slot.
    void cleanupTestCase() { QCOMPARE(_server.stop(), 0); }

private:
    // The short reply delay keeps waitForAnswer's polling brief.
    ServerProcess _server { { "--ticket-reply-ms", "300" } };
    std::unique_ptr<TestApi> _api;
};

QTEST_GUILESS_MAIN(TestServerSupport)
#include "tst_server_support.moc"
