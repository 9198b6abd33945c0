/*
 * Table-driven checks of the support models: SupportTicket and SupportMessage parsing, the status
 * code helpers, SupportTicketDetail and SupportTicketsOverview parsing, and the overview's answers
 * about creating tickets and filtering by department. Each _data slot lists JSON texts or status
 * codes with their expected results. The matching slot runs them through zelko::parseJson and the
 * model's fromJson or helper, then compares. Small helpers build a ticket that carries only a
 * status and reduce ticket or message lists to their subjects or bodies, so that lists compare as
 * QStringList. The rows fix that status codes are matched exactly and case-sensitively.
 */
#include "models/support_ticket_detail.h"
#include "models/support_tickets_overview.h"

#include <QTest>

using zelko::SupportMessage;
using zelko::SupportTicket;
using zelko::SupportTicketDetail;
using zelko::SupportTicketsOverview;

namespace {

// Persian display labels shared by the label and grouping rows. The in-review label is also
// accepted as a status code.
const QString answeredFa = QStringLiteral("پاسخ داده شده");
const QString closedFa = QStringLiteral("بسته شده");
const QString inReviewFa = QStringLiteral("در حال برسی");

// Other ticket fields stay default, so displayStatus and the is* checks see only the code and the
// optional label.
SupportTicket ticketWithStatus(const QString &status, const QString &statusLabel = {})
{
    SupportTicket ticket;
    ticket.status = status;
    ticket.statusLabel = statusLabel;
    return ticket;
}

// Subjects keep list order, so one comparison checks both which tickets remain and their order.
QStringList subjects(const QList<SupportTicket> &tickets)
{
    QStringList result;
    for (const SupportTicket &ticket : tickets)
        result.append(ticket.subject);
    return result;
}

// Bodies keep list order, which shows which array entries became messages and in what sequence.
QStringList bodies(const QList<SupportMessage> &messages)
{
    QStringList result;
    for (const SupportMessage &message : messages)
        result.append(message.body);
    return result;
}

} // namespace

class TestSupportRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ticketFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("texts"); // id, department, label, subject, status, status label, updated at
        QTest::addColumn<bool>("canReply");
        // QStringList(7, QString()) gives seven empty texts, one for each field in the column's
        // order.
        QTest::newRow("empty object") << QByteArray("{}") << QStringList(7, QString()) << false;
        QTest::newRow("not an object") << QByteArray(R"("ticket")") << QStringList(7, QString()) << false;
        // Labels keep their surrounding spaces after parsing; trimming only happens later, in
        // displayStatus.
        QTest::newRow("full ticket") << QByteArray(
            R"({"id":"t1","department":"billing","department_label":" Billing ","subject":"Refund",)"
            R"("status":"open","status_label":" Open ","can_reply":true,"updated_at":"2024-01-02 10:00"})")
                                     << QStringList { QStringLiteral("t1"), QStringLiteral("billing"),
                                            QStringLiteral(" Billing "), QStringLiteral("Refund"),
                                            QStringLiteral("open"), QStringLiteral(" Open "),
                                            QStringLiteral("2024-01-02 10:00") }
                                     << true;
        // Numbers and booleans become their JSON text (42 gives "42", false gives "false"), while
        // null gives an empty text. department_label is absent, so its slot is empty too.
        QTest::newRow("numbers in text form")
            << QByteArray(R"({"id":42,"department":7,"subject":false,"updated_at":1700000000,"status":null})")
            << QStringList { QStringLiteral("42"), QStringLiteral("7"), QString(), QStringLiteral("false"), QString(),
                   QString(), QStringLiteral("1700000000") }
            << false;
        // canReply is set only by a JSON true. Both the text "true" and the number 1 leave it
        // false.
        QTest::newRow("can reply as text")
            << QByteArray(R"({"can_reply":"true"})") << QStringList(7, QString()) << false;
        QTest::newRow("can reply as number") << QByteArray(R"({"can_reply":1})") << QStringList(7, QString()) << false;
    }

    void ticketFromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, texts);
        QFETCH(bool, canReply);
        const SupportTicket ticket = SupportTicket::fromJson(zelko::parseJson(json));
        // The fields are gathered in the column's order, so one comparison checks every text
        // field.
        QCOMPARE((QStringList { ticket.id, ticket.department, ticket.departmentLabel, ticket.subject, ticket.status,
                     ticket.statusLabel, ticket.updatedAt }),
            texts);
        QCOMPARE(ticket.canReply, canReply);
    }

    void statusLabelFor_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("languageCode");
        QTest::addColumn<QString>("expected");
        const QString en = QStringLiteral("en");
        const QString fa = QStringLiteral("fa");
        QTest::newRow("answered en") << QStringLiteral("answered") << en << QStringLiteral("Answered");
        QTest::newRow("answered fa") << QStringLiteral("answered") << fa << answeredFa;
        QTest::newRow("closed en") << QStringLiteral("closed") << en << QStringLiteral("Closed");
        QTest::newRow("closed fa") << QStringLiteral("closed") << fa << closedFa;
        // Four different codes all give the same in-review label in both languages, so displayed
        // text cannot tell them apart.
        for (const QString &code :
            { QStringLiteral("in_review"), QStringLiteral("open"), QStringLiteral("dar_hal_barasi"), inReviewFa }) {
            // addRow builds the row name from the code, which gives each code one English row and
            // one Persian row.
            QTest::addRow("%s en", qPrintable(code)) << code << en << QStringLiteral("In review");
            QTest::addRow("%s fa", qPrintable(code)) << code << fa << inReviewFa;
        }
        // An unrecognised code comes back unchanged in either language, so there is always
        // something to show.
        QTest::newRow("unknown code en") << QStringLiteral("pending") << en << QStringLiteral("pending");
        QTest::newRow("unknown code fa") << QStringLiteral("pending") << fa << QStringLiteral("pending");
        // Matching is exact, so capitals or a trailing space make a code unknown and it is echoed
        // as given.
        QTest::newRow("code in capitals is unknown") << QStringLiteral("Open") << en << QStringLiteral("Open");
        QTest::newRow("code with a space is unknown") << QStringLiteral("closed ") << fa << QStringLiteral("closed ");
        // An empty code gives an empty label rather than a placeholder.
        QTest::newRow("empty code") << QString() << en << QString();
        // Only the exact code "en" selects English. "EN" and "de" both fall through to the Persian
        // labels.
        QTest::newRow("language in capitals is persian")
            << QStringLiteral("open") << QStringLiteral("EN") << inReviewFa;
        QTest::newRow("other language is persian") << QStringLiteral("answered") << QStringLiteral("de") << answeredFa;
    }

    void statusLabelFor()
    {
        QFETCH(QString, status);
        QFETCH(QString, languageCode);
        QFETCH(QString, expected);
        QCOMPARE(SupportTicket::statusLabelFor(status, languageCode), expected);
    }

    void displayStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("statusLabel");
        QTest::addColumn<QString>("languageCode");
        QTest::addColumn<QString>("expected");
        // A ticket's own label wins after trimming, even when it disagrees with the code.
        QTest::newRow("own label trimmed, whatever the code") << QStringLiteral("closed") << QStringLiteral(" Waiting ")
                                                              << QStringLiteral("fa") << QStringLiteral("Waiting");
        // A label made only of spaces counts as missing and falls back to statusLabelFor with the
        // code and the language.
        QTest::newRow("blank label gives the code's label")
            << QStringLiteral("closed") << QStringLiteral("   ") << QStringLiteral("en") << QStringLiteral("Closed");
        QTest::newRow("no label, persian") << QStringLiteral("open") << QString() << QStringLiteral("fa") << inReviewFa;
        QTest::newRow("no label, unknown code")
            << QStringLiteral("pending") << QString() << QStringLiteral("en") << QStringLiteral("pending");
    }

    void displayStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, statusLabel);
        QFETCH(QString, languageCode);
        QFETCH(QString, expected);
        QCOMPARE(ticketWithStatus(status, statusLabel).displayStatus(languageCode), expected);
    }

    void statusGroups_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("inReview");
        // Each known code lands in exactly one group, and open shares the in-review group with the
        // other in-review codes.
        QTest::newRow("closed") << QStringLiteral("closed") << true << false << false;
        QTest::newRow("answered") << QStringLiteral("answered") << false << true << false;
        QTest::newRow("in_review") << QStringLiteral("in_review") << false << false << true;
        QTest::newRow("open") << QStringLiteral("open") << false << false << true;
        QTest::newRow("dar_hal_barasi") << QStringLiteral("dar_hal_barasi") << false << false << true;
        QTest::newRow("persian code") << inReviewFa << false << false << true;
        // Capitals, a trailing space, an unknown code and an empty code each put the ticket in no
        // group at all.
        QTest::newRow("capitals") << QStringLiteral("Closed") << false << false << false;
        QTest::newRow("trailing space") << QStringLiteral("open ") << false << false << false;
        QTest::newRow("unknown") << QStringLiteral("pending") << false << false << false;
        QTest::newRow("empty") << QString() << false << false << false;
    }

    void statusGroups()
    {
        QFETCH(QString, status);
        QFETCH(bool, closed);
        QFETCH(bool, answered);
        QFETCH(bool, inReview);
        const SupportTicket ticket = ticketWithStatus(status);
        QCOMPARE(ticket.isClosed(), closed);
        QCOMPARE(ticket.isAnswered(), answered);
        QCOMPARE(ticket.isInReview(), inReview);
    }

    void messageFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("texts"); // author type, body, created at
        QTest::newRow("empty object") << QByteArray("{}") << QStringList(3, QString());
        // The body keeps its spaces and newline. The id is present in the JSON but is not one of
        // the checked fields.
        QTest::newRow("full message") << QByteArray(
            R"({"id":9,"author_type":"admin","body":" Hi \n","created_at":"2024-01-02 10:00"})")
                                      << QStringList { QStringLiteral("admin"), QStringLiteral(" Hi \n"),
                                             QStringLiteral("2024-01-02 10:00") };
        // Null gives an empty text while numbers and booleans become their JSON text, the same as
        // the ticket fields.
        QTest::newRow("other kinds") << QByteArray(R"({"author_type":null,"body":12,"created_at":true})")
                                     << QStringList { QString(), QStringLiteral("12"), QStringLiteral("true") };
    }

    void messageFromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, texts);
        const SupportMessage message = SupportMessage::fromJson(zelko::parseJson(json));
        QCOMPARE((QStringList { message.authorType, message.body, message.createdAt }), texts);
    }

    void detailFromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("ticketId");
        QTest::addColumn<QStringList>("messageBodies");
        QTest::newRow("empty object") << QByteArray("{}") << QString() << QStringList();
        QTest::newRow("not an object") << QByteArray("[]") << QString() << QStringList();
        // Messages keep array order, and the entries 7, "x" and null are dropped rather than
        // becoming empty messages.
        QTest::newRow("ticket and messages in order")
            << QByteArray(R"({"ticket":{"id":"t1"},"messages":[{"body":"a"},7,"x",null,{"body":"b"}]})")
            << QStringLiteral("t1") << QStringList { QStringLiteral("a"), QStringLiteral("b") };
        // A ticket value that is not an object leaves a default ticket with an empty id.
        QTest::newRow("ticket not an object")
            << QByteArray(R"({"ticket":"t1","messages":[]})") << QString() << QStringList();
        // A messages object in place of an array yields no messages, yet the ticket is still read.
        QTest::newRow("messages not a list")
            << QByteArray(R"({"ticket":{"id":"t1"},"messages":{"body":"a"}})") << QStringLiteral("t1") << QStringList();
    }

    void detailFromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, ticketId);
        QFETCH(QStringList, messageBodies);
        const SupportTicketDetail detail = SupportTicketDetail::fromJson(zelko::parseJson(json));
        QCOMPARE(detail.ticket.id, ticketId);
        QCOMPARE(bodies(detail.messages), messageBodies);
    }

    void overviewDepartments_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("keysAndLabels");
        // The expected order follows the JSON text (tech, billing, a) rather than alphabetical
        // order, so departments keep the order the service sends.
        QTest::newRow("in the service's order")
            << QByteArray(R"({"departments":{"tech":"Technical","billing":"Billing","a":"Sales"}})")
            << QStringList { QStringLiteral("tech"), QStringLiteral("Technical"), QStringLiteral("billing"),
                   QStringLiteral("Billing"), QStringLiteral("a"), QStringLiteral("Sales") };
        // Any label kind becomes its JSON text, null included as "null" and a nested object as
        // compact JSON. Ticket fields differ: there, null gives an empty text.
        QTest::newRow("labels in text form")
            << QByteArray(R"({"departments":{"n":5,"b":true,"z":null,"o":{"x":1}}})")
            << QStringList { QStringLiteral("n"), QStringLiteral("5"), QStringLiteral("b"), QStringLiteral("true"),
                   QStringLiteral("z"), QStringLiteral("null"), QStringLiteral("o"), QStringLiteral(R"({"x":1})") };
        QTest::newRow("persian key") << QByteArray(R"({"departments":{"\u0641\u0646\u06cc":" Tech "}})")
                                     << QStringList { QStringLiteral("\u0641\u0646\u06CC"), QStringLiteral(" Tech ") };
        // Only an object gives departments; an array of keys gives none.
        QTest::newRow("list gives none") << QByteArray(R"({"departments":["tech","billing"]})") << QStringList();
        QTest::newRow("absent") << QByteArray("{}") << QStringList();
    }

    void overviewDepartments()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, keysAndLabels);
        QStringList actual;
        // Each entry is flattened into key then label, so both the pairs and their order are
        // compared.
        for (const auto &[key, label] : SupportTicketsOverview::fromJson(zelko::parseJson(json)).departments)
            actual << key << label;
        QCOMPARE(actual, keysAndLabels);
    }

    void overviewTickets_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("ticketSubjects");
        // Only object entries become tickets, in array order. Numbers, texts, arrays and null are
        // skipped.
        QTest::newRow("objects in order, others skipped")
            << QByteArray(R"({"tickets":[{"subject":"b"},1,"x",[],null,{"subject":"a"}]})")
            << QStringList { QStringLiteral("b"), QStringLiteral("a") };
        QTest::newRow("object gives none") << QByteArray(R"({"tickets":{"subject":"a"}})") << QStringList();
        QTest::newRow("absent") << QByteArray("{}") << QStringList();
        // A non-object root gives an overview with no tickets rather than a failure.
        QTest::newRow("not an object") << QByteArray("true") << QStringList();
    }

    void overviewTickets()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, ticketSubjects);
        QCOMPARE(subjects(SupportTicketsOverview::fromJson(zelko::parseJson(json)).tickets), ticketSubjects);
    }

    void canCreateTicket_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("canCreate");
        QTest::addColumn<bool>("hasInReview");
        QTest::addColumn<bool>("canCreateTicket");
        // With no can_create key the service flag reads true, and with no tickets nothing blocks
        // creation.
        QTest::newRow("nothing") << QByteArray("{}") << true << false << true;
        // One ticket in review is enough to block creation; answered and closed tickets do not
        // block it.
        QTest::newRow("one open ticket") << QByteArray(R"({"tickets":[{"status":"answered"},{"status":"open"}]})")
                                         << true << true << false;
        // The Persian in-review label, used as a status code, also blocks creation, which matches
        // isInReview.
        QTest::newRow("persian in-review code")
            << QByteArray(R"({"tickets":[{"status":")" + inReviewFa.toUtf8() + R"("}]})") << true << true << false;
        QTest::newRow("answered and closed")
            << QByteArray(R"({"tickets":[{"status":"answered"},{"status":"closed"}]})") << true << false << true;
        // canCreateTicket needs both the service flag and no ticket in review. Here a false flag
        // blocks creation with only a closed ticket, and in the next row a true flag is still
        // blocked by a ticket in review.
        QTest::newRow("service says no") << QByteArray(R"({"can_create":false,"tickets":[{"status":"closed"}]})")
                                         << false << false << false;
        QTest::newRow("service says yes, ticket in review")
            << QByteArray(R"({"can_create":true,"tickets":[{"status":"in_review"}]})") << true << true << false;
        // Like the other flags, can_create is turned off only by a JSON false; text, 0 and null
        // keep it true.
        QTest::newRow("text false stays yes") << QByteArray(R"({"can_create":"false"})") << true << false << true;
        QTest::newRow("0 stays yes") << QByteArray(R"({"can_create":0})") << true << false << true;
        QTest::newRow("null stays yes") << QByteArray(R"({"can_create":null})") << true << false << true;
    }

    void canCreateTicket()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, canCreate);
        QFETCH(bool, hasInReview);
        QFETCH(bool, canCreateTicket);
        const SupportTicketsOverview overview = SupportTicketsOverview::fromJson(zelko::parseJson(json));
        QCOMPARE(overview.canCreate, canCreate);
        QCOMPARE(overview.hasInReviewTicket(), hasInReview);
        QCOMPARE(overview.canCreateTicket(), canCreateTicket);
    }

    void ticketsForDepartment_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QStringList>("ticketSubjects");
        // Against the fixed tickets parsed below, matches keep order (1 then 3), and department
        // keys compare exactly, so "Tech" picks only ticket 4.
        QTest::newRow("matching, in order")
            << QStringLiteral("tech") << QStringList { QStringLiteral("1"), QStringLiteral("3") };
        QTest::newRow("exact match only") << QStringLiteral("Tech") << QStringList { QStringLiteral("4") };
        QTest::newRow("none") << QStringLiteral("sales") << QStringList();
        // An empty key matches ticket 5, whose missing department reads as empty text.
        QTest::newRow("empty key") << QString() << QStringList { QStringLiteral("5") };
    }

    void ticketsForDepartment()
    {
        QFETCH(QString, department);
        QFETCH(QStringList, ticketSubjects);
        const SupportTicketsOverview overview = SupportTicketsOverview::fromJson(zelko::parseJson(
            R"({"tickets":[{"subject":"1","department":"tech"},{"subject":"2","department":"billing"},)"
            R"({"subject":"3","department":"tech"},{"subject":"4","department":"Tech"},{"subject":"5"}]})"));
        QCOMPARE(subjects(overview.ticketsForDepartment(department)), ticketSubjects);
    }
};

// No QApplication is built; only model code runs.
QTEST_APPLESS_MAIN(TestSupportRecords)
#include "tst_support_records.moc"
