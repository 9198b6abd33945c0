/*
 * Tests the support dialog end to end: date formatting, the ticket list and its status and
 * department rules, the new-ticket form, a ticket's detail and reply form, and closing from the
 * backdrop. Each test signs in against either a local service fed canned replies or a scripted
 * HTTP server that records requests, then opens the dialog over a fresh window and waits until its
 * list has loaded. Helpers find widgets by object name and read notices from whichever top-level
 * window shows a snack bar. `cleanup` tears everything down after each test, so every test starts
 * from a new service, state and dialog.
 */
#include "core/content/app_strings.h"
#include "core/theme/zelko_theme.h"
#include "providers/state_fixture.h"
#include "screens/settings/field_row.h"
#include "screens/support/support_create_view.h"
#include "screens/support/support_date_format.h"
#include "screens/support/support_detail_view.h"
#include "screens/support/support_dialog.h"
#include "screens/support/support_list_view.h"
#include "screens/support/support_ticket_card.h"
#include "support/local_service_required.h"
#include "support/multipart.h"
#include "support/scripted_http_server.h"
#include "widgets/snack_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

using namespace zelko;
using namespace zelko::testing;

namespace {

QString noticeText()
{
    // Scans every top-level window because the snack bar may sit on the dialog's window or another
    // one; the first notice found wins.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (SnackBar *notice = SnackBar::current(window))
            return notice->text();
    // An empty string means no notice is showing, which a comparison against a non-empty expected
    // text will catch.
    return QString();
}

QStringList subjectsIn(const QWidget *section)
{
    // A null section gives an empty list, so a department group that is missing or hidden compares
    // equal to `QStringList()` rather than crashing.
    QStringList subjects;
    if (!section)
        return subjects;
    // Hidden cards are skipped so that only what the user can see counts.
    for (const SupportTicketCard *card : section->findChildren<SupportTicketCard *>())
        if (card->isVisible())
            subjects.append(card->ticket().subject);
    return subjects;
}

QByteArray formField(const RecordedRequest &request, const QByteArray &name)
{
    // Parses the recorded body as multipart form data and returns the first part with a matching
    // name, or an empty array if none matches.
    for (const MultipartPart &part : parseMultipart(request))
        if (part.name == name)
            return part.data;
    return {};
}

// An overview and a ticket's detail in one reply: the overview reads `tickets`, the detail `detail`.
QString cannedTickets(const QByteArray &json)
{
    // Builds the service argument that makes the local service answer requests to tickets.php with
    // status 200 and this JSON body.
    return QStringLiteral("tickets.php=200:") + QString::fromUtf8(json);
}

// Covers each status rule once: open, closed, answered with a blank label, in_review in an unknown
// department, and pending; the second message has an unparsable date.
const QByteArray mixedStatuses = R"({"ok":true,
 "departments":{"sales_finance":"Sales","tech_support":"Tech"},
 "tickets":[
  {"id":"1","department":"tech_support","subject":"Open one","status":"open","updated_at":"2024-03-05T14:30:00Z"},
  {"id":"2","department":"sales_finance","subject":"Closed one","status":"closed"},
  {"id":"3","department":"sales_finance","subject":"Answered one","status":"answered","status_label":"  "},
  {"id":"4","department":"billing","subject":"Elsewhere","status":"in_review"},
  {"id":"5","department":"tech_support","subject":"Pending one","status":"pending"}],
 "detail":{"ticket":{"id":"1","department":"tech_support","subject":"Open one","status":"open"},
  "messages":[{"author_type":"user","body":"Hello","created_at":"2024-03-05 10:00:00"},
              {"author_type":"admin","body":"Hi","created_at":"not a date"}]}})";

} // namespace

// The support dialog: the list by department and its status rules, the form of a new ticket and its
// department rules, a ticket with its messages and reply form, and dates.
class TestSupportDialog : public QObject
{
    Q_OBJECT

private:
    // The members are filled in by `signIn` or `openScripted` and freed in `cleanup`; `_dialog` is
    // a QPointer so it becomes null once the dialog is deleted.
    std::unique_ptr<LocalService> _service;
    std::unique_ptr<ScriptedHttpServer> _scripted;
    std::unique_ptr<StateScope> _scope;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<QWidget> _window;
    QPointer<SupportDialog> _dialog;

    bool signIn(const QString &language, QStringList serviceArgs = {})
    {
        // Forwards the members so the helper can create the service, scope and state for the given
        // language.
        return signInLocally(_service, _scope, _state, language, serviceArgs);
    }

    // The dialog over a window, once its list has loaded.
    bool showDialog(QSize size = QSize(1000, 800))
    {
        // A new window replaces and destroys the previous one, which is how tests reopen the
        // dialog after deleting it.
        _window = std::make_unique<QWidget>();
        _window->resize(size);
        _window->show();
        // The dialog is only shown over an exposed window; otherwise the test stops with false.
        if (!QTest::qWaitForWindowExposed(_window.get()))
            return false;
        _dialog = SupportDialog::show(*_state, _window.get());
        // Waits up to ten seconds for the list to finish loading, and fails if the dialog has gone
        // away in that time.
        return QTest::qWaitFor([this] { return _dialog && !_dialog->isLoading(); }, 10000);
    }

    bool open(const QString &language, QStringList serviceArgs = {})
    {
        // Signing in comes first, so the dialog is never shown without a state.
        return signIn(language, serviceArgs) && showDialog();
    }

    // A state talking to a scripted server that records what the dialog sends.
    bool openScripted()
    {
        // The scope points at the scripted server's origin and holds a stored token, so the
        // dialog's requests reach the recorded routes already signed in.
        _scope = std::make_unique<StateScope>(_scripted->origin());
        _scope->storeToken(QStringLiteral("token"));
        _state = std::make_unique<AppState>(fastOptions());
        return showDialog();
    }

    QWidget *section(const char *department, const char *name) const
    {
        // Groups are named `supportGroup_` plus the department code; only a visible group counts,
        // and the named child is looked up inside it.
        for (QWidget *group :
            _dialog->findChildren<QWidget *>(QStringLiteral("supportGroup_") + QLatin1String(department)))
            if (group->isVisible())
                return group->findChild<QWidget *>(QLatin1String(name));
        return nullptr;
    }

    void openTicket(const QString &subject)
    {
        // Clicks the first visible card with that subject and waits up to ten seconds for its
        // detail to load.
        for (SupportTicketCard *card : _dialog->findChildren<SupportTicketCard *>()) {
            if (card->isVisible() && card->ticket().subject == subject) {
                QTest::mouseClick(card, Qt::LeftButton);
                QTRY_VERIFY_WITH_TIMEOUT(!_dialog->isLoading(), 10000);
                return;
            }
        }
        // Reaching here means no visible card had the subject, and the test fails with that
        // subject in the message.
        QFAIL(qPrintable(QStringLiteral("no card for ") + subject));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // With TZ set to UTC, local time and UTC agree, which the zone-less date rows rely on.
        qputenv("TZ", "UTC");
        ZelkoTheme::apply(*qApp, ThemeMode::light);
    }

    void cleanup()
    {
        // Deleting through a null QPointer does nothing, so tests that already deleted the dialog
        // or never showed it are fine; the dialog goes before the window it sits over.
        delete _dialog;
        _window.reset();
        _state.reset();
        _scope.reset();
        _service.reset();
        _scripted.reset();
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTC, English") << "2024-03-05T14:30:00Z"
                                      << "en"
                                      << "2024 Mar 5, 14:30";
        // The offset is subtracted to reach UTC: 14:30:15 at +03:30 is 11:00:15, and seconds are
        // not shown.
        QTest::newRow("offset and fraction") << "2024-03-05T14:30:15.123456+03:30"
                                             << "en"
                                             << "2024 Mar 5, 11:00";
        // Surrounding spaces are trimmed, and a time with no zone is read as local, which is UTC
        // here, so 09:05 stays 09:05.
        QTest::newRow("space, no zone: local") << " 2024-03-05 09:05:00 "
                                               << "en"
                                               << "2024 Mar 5, 09:05";
        // A date without a time is shown at midnight.
        QTest::newRow("date alone") << "2024-03-05"
                                    << "en"
                                    << "2024 Mar 5, 00:00";
        QTest::newRow("Persian digits and months") << "2024-03-05T14:30:00Z"
                                                   << "fa"
                                                   << "۲۰۲۴ مارس ۵, ۱۴:۳۰";
        QTest::newRow("not ISO: as sent") << "05/03/2024 14:30"
                                          << "en"
                                          << "05/03/2024 14:30";
        // The date has the ISO shape but 30 February does not exist, so the text is returned
        // unchanged.
        QTest::newRow("impossible date: as sent") << "2024-02-30T10:00:00"
                                                  << "fa"
                                                  << "2024-02-30T10:00:00";
        QTest::newRow("words: as sent") << "yesterday"
                                        << "fa"
                                        << "yesterday";
        // Text that is only whitespace gives an empty result, not the text as sent.
        QTest::newRow("blank") << "   "
                               << "en"
                               << "";
    }

    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QString, language);
        QFETCH(QString, shown);
        QCOMPARE(formatSupportDate(text, language), shown);
    }

    void emptyOverviewShowsOnlyTheEmptyNotice()
    {
        // The default local service reports two departments and no tickets.
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en")));
        QCOMPARE(_dialog->view(), SupportDialog::View::list);
        QCOMPARE(_dialog->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(_dialog->title()->text(), AppStrings::sidebarSupport("en"));
        QVERIFY(_dialog->overview()->departments.size() == 2);
        QVERIFY(_dialog->findChild<QWidget *>(QStringLiteral("supportEmptyOpen")));
        // With no tickets no groups are built; only the empty notice exists.
        QVERIFY(!_dialog->listView()->groups());
        QVERIFY(_dialog->newTicketButton()->isEnabled());
        // Nothing blocks a new ticket here, so the button is enabled and has no tooltip.
        QVERIFY(_dialog->newTicketButton()->toolTip().isEmpty());
    }

    // In review (open included) and answered tickets are listed by department; closed ones, others and
    // those of unknown departments are not. One in review blocks a new ticket.
    void listFollowsTheStatusRules()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(
            open(QStringLiteral("fa"), { QStringLiteral("--fail"), cannedTickets(mixedStatuses) }));
        // Persian lays the dialog out right to left.
        QCOMPARE(_dialog->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(subjectsIn(section("tech_support", "supportInReview")), QStringList { "Open one" });
        // The pending ticket 5 is in tech_support but is in neither section.
        QCOMPARE(subjectsIn(section("tech_support", "supportAnswered")), QStringList());
        QCOMPARE(subjectsIn(section("sales_finance", "supportInReview")), QStringList());
        QCOMPARE(subjectsIn(section("sales_finance", "supportAnswered")), QStringList { "Answered one" });
        QStringList all;
        for (SupportTicketCard *card : _dialog->findChildren<SupportTicketCard *>())
            if (card->isVisible())
                all.append(card->ticket().subject);
        // Only the open and the answered ticket show: closed, pending and the billing ticket are
        // left out.
        QCOMPARE(all.size(), 2);
        // The empty in-review section of sales_finance holds exactly one label, its empty notice.
        const QList<QLabel *> notices = section("sales_finance", "supportInReview")->findChildren<QLabel *>();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first()->text(), AppStrings::supportEmptyInReview("fa"));
        // A blank label from the service gives way to the label of the code.
        const auto *answered
            = section("sales_finance", "supportAnswered")->findChild<QLabel *>(QStringLiteral("supportTicketStatus"));
        // Ticket 3 sends a status label of only spaces, so the Persian label for the `answered`
        // code is shown instead.
        QCOMPARE(answered->text(), QStringLiteral("پاسخ داده شده"));
        const auto *date
            = section("tech_support", "supportInReview")->findChild<QLabel *>(QStringLiteral("supportTicketDate"));
        // The card's date goes through the same formatter the `dates` test checks.
        QCOMPARE(date->text(), formatSupportDate(QStringLiteral("2024-03-05T14:30:00Z"), QStringLiteral("fa")));

        // Ticket 1 is open, which counts as in review, so a new ticket is blocked and the tooltip
        // says why.
        QVERIFY(!_dialog->newTicketButton()->isEnabled());
        QCOMPARE(_dialog->newTicketButton()->toolTip(), AppStrings::supportNewTicketBlocked("fa"));
    }

    void groupsStandSideBySideFrom560()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(
            open(QStringLiteral("en"), { QStringLiteral("--fail"), cannedTickets(mixedStatuses) }));
        // At the default width of 1000 the groups are expected side by side, and only once their
        // width reaches the threshold.
        QTRY_VERIFY(!_dialog->listView()->groups()->isStacked());
        QVERIFY(_dialog->listView()->groups()->width() >= SupportListView::sideBySideFrom);
        // Both window and dialog are narrowed to 520 so the groups fall below the threshold and
        // stack.
        _window->resize(520, 800);
        _dialog->resize(_window->size());
        QTRY_VERIFY(_dialog->listView()->groups()->isStacked());
    }

    void detailShowsTheReplyFormOrTheWaitingNotice_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("canReply");
        QTest::addColumn<bool>("form");
        QTest::addColumn<bool>("waiting");
        // Each row sets the status and `can_reply` of the detail ticket: answered shows the form
        // even with `can_reply` false, and closed hides it even with `can_reply` true.
        QTest::newRow("answered, no reply allowed: form") << "answered" << false << true << false;
        QTest::newRow("in review, reply allowed: form") << "in_review" << true << true << false;
        QTest::newRow("open: waiting") << "open" << false << false << true;
        QTest::newRow("closed: neither") << "closed" << true << false << false;
    }

    void detailShowsTheReplyFormOrTheWaitingNotice()
    {
        QFETCH(QString, status);
        QFETCH(bool, canReply);
        QFETCH(bool, form);
        QFETCH(bool, waiting);
        // The list ticket is always answered so the card appears; only the detail ticket's status
        // and `can_reply` change per row.
        const QByteArray reply = QStringLiteral(R"({"ok":true,"departments":{"tech_support":"Tech"},
            "tickets":[{"id":"7","department":"tech_support","subject":"Printer","status":"answered"}],
            "detail":{"ticket":{"id":"7","department":"tech_support","subject":"Printer","status":"%1","can_reply":%2,
            "updated_at":"2024-03-05T14:30:00Z"},
            "messages":[{"author_type":"user","body":"It jams","created_at":"2024-03-05 10:00:00"},
                        {"author_type":"system","body":"Try again","created_at":"later"}]}})")
                                     .arg(status, canReply ? QStringLiteral("true") : QStringLiteral("false"))
                                     .toUtf8();
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en"), { QStringLiteral("--fail"), cannedTickets(reply) }));
        openTicket(QStringLiteral("Printer"));
        QCOMPARE(_dialog->view(), SupportDialog::View::detail);
        SupportDetailView *detail = _dialog->detailView();
        QCOMPARE(detail->replyForm()->isVisible(), form);
        QCOMPARE(detail->waitingNotice()->isVisible(), waiting);
        // `isVisibleTo` ignores whether the dialog itself is shown, so the form's own visibility
        // must match `allowsReply` for the loaded ticket.
        QCOMPARE(detail->replyForm()->isVisibleTo(detail), SupportDetailView::allowsReply(_dialog->detail()->ticket));
        const QList<QLabel *> authors = detail->findChildren<QLabel *>(QStringLiteral("supportMessageAuthor"));
        QCOMPARE(authors.size(), 2);
        // A user message is labelled "You", and a system message is labelled "Support" like an
        // admin one.
        QCOMPARE(authors[0]->text(), QStringLiteral("You"));
        QCOMPARE(authors[1]->text(), QStringLiteral("Support"));
        // The second bubble, for the system message, carries the admin role.
        QCOMPARE(detail->findChildren<QWidget *>(QStringLiteral("supportMessageBubble"))[1]
                     ->property("supportRole")
                     .toString(),
            QStringLiteral("adminMessage"));
        // The detail date comes from `updated_at`, so it is not empty even though one message date
        // is not a date.
        QVERIFY(!detail->findChild<QLabel *>(QStringLiteral("supportDetailDate"))->text().isEmpty());
    }

    void departmentSelectOffersWhatTheServiceLists_data()
    {
        QTest::addColumn<QByteArray>("departments");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("sentTo");
        // A blank label for sales_finance falls back to the Persian label for its code, and
        // sales_finance comes first and is selected by default.
        QTest::newRow("both: sales and finance first")
            << QByteArray(R"({"sales_finance":"","tech_support":"Tech desk"})")
            << QStringList { "فروش و مالی", "Tech desk" } << "sales_finance";
        QTest::newRow("no sales and finance: the one offered")
            << QByteArray(R"({"tech_support":"Tech desk"})") << QStringList { "Tech desk" } << "tech_support";
    }

    void departmentSelectOffersWhatTheServiceLists()
    {
        QFETCH(QByteArray, departments);
        QFETCH(QStringList, items);
        QFETCH(QString, sentTo);
        _scripted = std::make_unique<ScriptedHttpServer>();
        // The overview has no tickets, so nothing blocks the new-ticket button.
        const QByteArray overview = R"({"ok":true,"tickets":[],"departments":)" + departments + "}";
        _scripted->route("GET", "/api/tickets.php", ScriptedReply::json(200, overview));
        // The POST answers with an in_review ticket so that submitting succeeds.
        _scripted->route("POST", "/api/tickets.php",
            ScriptedReply::json(200, R"({"ok":true,"ticket":{"id":"9","status":"in_review"},"messages":[]})"));
        QVERIFY(openScripted());
        QTest::mouseClick(_dialog->newTicketButton(), Qt::LeftButton);
        QCOMPARE(_dialog->view(), SupportDialog::View::create);
        QComboBox *select = _dialog->createView()->department();
        QStringList shown;
        for (int index = 0; index < select->count(); ++index)
            shown.append(select->itemText(index));
        QCOMPARE(shown, items);
        // The selected item's data, not its text, is the code sent to the service.
        QCOMPARE(select->currentData().toString(), sentTo);

        // The subject is typed with surrounding spaces to check they are trimmed before sending.
        _dialog->createView()->subject()->setText(QStringLiteral("  Invoice  "));
        _dialog->createView()->message()->setPlainText(QStringLiteral("Where is it?"));
        QTest::mouseClick(_dialog->createView()->submitButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!_dialog->isSubmitting(), 10000);
        // A successful ticket returns the dialog to the list.
        QCOMPARE(_dialog->view(), SupportDialog::View::list);
        // The first POST the server recorded is the create request; its fields are read from the
        // multipart body.
        const auto posted = std::find_if(_scripted->requests().begin(), _scripted->requests().end(),
            [](const RecordedRequest &request) { return request.method == "POST"; });
        QVERIFY(posted != _scripted->requests().end());
        QCOMPARE(QString::fromUtf8(formField(*posted, "department")), sentTo);
        QCOMPARE(formField(*posted, "subject"), QByteArray("Invoice"));
    }

    // A refused ticket or reply keeps what was typed and says why.
    void failedRequestsKeepTheText()
    {
        _scripted = std::make_unique<ScriptedHttpServer>();
        // Turning every `open` and `in_review` status into `answered` leaves nothing in review, so
        // a new ticket is allowed and ticket 1's detail accepts a reply.
        _scripted->route("GET", "/api/tickets.php",
            ScriptedReply::json(200,
                QByteArray(mixedStatuses)
                    .replace("\"open\"", "\"answered\"")
                    .replace("\"in_review\"", "\"answered\"")));
        // Every POST fails with status 500 and an error text that the dialog is expected to show
        // as given.
        _scripted->route(
            "POST", "/api/tickets.php", ScriptedReply::json(500, R"({"ok":false,"error":"سرویس در دسترس نیست"})"));
        QVERIFY(openScripted());
        QTest::mouseClick(_dialog->newTicketButton(), Qt::LeftButton);
        QCOMPARE(_dialog->view(), SupportDialog::View::create);
        _dialog->createView()->subject()->setText(QStringLiteral("Subject"));
        // With no message the form is refused before any request, and the validation notice is
        // shown in Persian, the language this test expects.
        QTest::mouseClick(_dialog->createView()->submitButton(), Qt::LeftButton);
        QCOMPARE(noticeText(), AppStrings::supportValidationError("fa"));
        _dialog->createView()->message()->setPlainText(QStringLiteral("Body"));
        QTest::mouseClick(_dialog->createView()->submitButton(), Qt::LeftButton);
        // Right after a valid submit the request is running, so the busy layer covers the dialog
        // and the button is disabled.
        QVERIFY(_dialog->isSubmitting());
        QVERIFY(_dialog->busyLayer()->isVisible());
        QVERIFY(!_dialog->createView()->submitButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!_dialog->isSubmitting(), 10000);
        QCOMPARE(noticeText(), QStringLiteral("سرویس در دسترس نیست"));
        QCOMPARE(_dialog->view(), SupportDialog::View::create);
        QCOMPARE(_dialog->createView()->subject()->text(), QStringLiteral("Subject"));
        QCOMPARE(_dialog->createView()->message()->toPlainText(), QStringLiteral("Body"));

        // A fresh dialog reloads the list; after the earlier failure nothing was created, so the
        // same canned overview comes back.
        delete _dialog;
        QVERIFY(showDialog());
        openTicket(QStringLiteral("Open one"));
        _dialog->detailView()->reply()->setPlainText(QStringLiteral("More details"));
        QTest::mouseClick(_dialog->detailView()->sendButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!_dialog->isSubmitting(), 10000);
        QCOMPARE(noticeText(), QStringLiteral("سرویس در دسترس نیست"));
        QCOMPARE(_dialog->view(), SupportDialog::View::detail);
        QCOMPARE(_dialog->detailView()->reply()->toPlainText(), QStringLiteral("More details"));
    }

    // A ticket through its life on the service: created, blocking another, answered, replied to.
    void ticketIsCreatedAnsweredAndRepliedTo()
    {
        // The local service is started with a ticket reply delay of 300 ms.
        ZELKO_REQUIRE_LOCAL_SERVICE(
            open(QStringLiteral("en"), { QStringLiteral("--ticket-reply-ms"), QStringLiteral("300") }));
        QTest::mouseClick(_dialog->newTicketButton(), Qt::LeftButton);
        QCOMPARE(_dialog->title()->text(), AppStrings::supportNewTicket("en"));
        QCOMPARE(_dialog->createView()->subject()->maxLength(), SupportCreateView::subjectMaxLength);
        const int tech = _dialog->createView()->department()->findData(QStringLiteral("tech_support"));
        _dialog->createView()->department()->setCurrentIndex(tech);
        // `setCurrentIndex` does not emit `activated`, so the signal is emitted by hand as a
        // user's choice would emit it.
        Q_EMIT _dialog->createView()->department()->activated(tech);
        _dialog->createView()->subject()->setText(QStringLiteral("Cannot sign in"));
        _dialog->createView()->message()->setPlainText(QStringLiteral("The code never arrives."));
        QTest::mouseClick(_dialog->createView()->submitButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!_dialog->isSubmitting(), 10000);
        QCOMPARE(noticeText(), AppStrings::supportCreated("en"));
        QCOMPARE(_dialog->view(), SupportDialog::View::list);
        QCOMPARE(subjectsIn(section("tech_support", "supportInReview")), QStringList { "Cannot sign in" });
        // The new ticket is in review, which blocks another one.
        QVERIFY(!_dialog->newTicketButton()->isEnabled());

        openTicket(QStringLiteral("Cannot sign in"));
        QVERIFY(_dialog->detailView()->waitingNotice()->isVisible());
        QVERIFY(!_dialog->detailView()->replyForm()->isVisible());

        // Support answers by itself; the next opening of the dialog shows it.
        QTest::qWait(600);
        delete _dialog;
        QVERIFY(showDialog());
        QCOMPARE(subjectsIn(section("tech_support", "supportAnswered")), QStringList { "Cannot sign in" });
        // Once the ticket is answered, a new ticket is allowed again.
        QVERIFY(_dialog->newTicketButton()->isEnabled());
        openTicket(QStringLiteral("Cannot sign in"));
        QVERIFY(_dialog->detailView()->replyForm()->isVisible());
        // At least the first message and the answer are present.
        QVERIFY(_dialog->detail()->messages.size() >= 2);

        _dialog->detailView()->reply()->setPlainText(QStringLiteral("Still nothing."));
        QTest::mouseClick(_dialog->detailView()->sendButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!_dialog->isSubmitting(), 10000);
        QCOMPARE(noticeText(), AppStrings::supportReplied("en"));
        QCOMPARE(_dialog->view(), SupportDialog::View::detail);
        // A successful reply clears the field, adds the message last, and puts the ticket back to
        // waiting.
        QVERIFY(_dialog->detailView()->reply()->toPlainText().isEmpty());
        QCOMPARE(_dialog->detail()->messages.last().body, QStringLiteral("Still nothing."));
        QVERIFY(_dialog->detailView()->waitingNotice()->isVisible());
    }

    // The backdrop closes the dialog, even while a request runs; the card's own area does not.
    void backdropCloses()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en")));
        QSignalSpy closing(_dialog.data(), &SupportDialog::closeRequested);
        // A click at the card's centre lands on the card and must not ask to close.
        QTest::mouseClick(_dialog.data(), Qt::LeftButton, {}, _dialog->card()->geometry().center());
        QCOMPARE(closing.count(), 0);
        // The point (4, 4) is expected to lie on the backdrop, outside the card at this size.
        QTest::mouseClick(_dialog.data(), Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(closing.count(), 1);
    }
};

// Builds a main function that creates the application and runs each slot, calling `cleanup` after
// every test.
QTEST_MAIN(TestSupportDialog)
#include "tst_support_dialog.moc"
