/*
 * Tests the announcement banner widget, which is built from a RemoteAnnouncement record and an
 * optional dismiss callback, by finding its child widgets by object name and driving them with
 * simulated mouse and key input. The cases cover when the close button exists, how title and
 * message are trimmed and which labels appear, and how the optional link opens its address by
 * pointer and by keyboard. Opened addresses are checked through a UrlRecorder's opened list, which
 * must be created before the banner is clicked. Each banner is a local, so each case starts from a
 * fresh widget.
 */
#include "core/content/app_strings.h"
#include "core/theme/paragraph_label.h"
#include "widgets/app_announcement_banner.h"
#include "widgets/url_recorder.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace zelko;

namespace {

// Fills only the fields the banner reads, with enabled forced true so each case exercises a shown
// announcement.
RemoteAnnouncement announcement(const QString &title, const QString &message, const QString &url, bool dismissible)
{
    RemoteAnnouncement record;
    record.enabled = true;
    record.title = title;
    record.message = message;
    record.url = url;
    record.dismissible = dismissible;
    return record;
}

} // namespace

class TestAppAnnouncementBanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The theme is applied once before any case, since the banner's labels and buttons are styled
    // through it.
    void initTestCase() { ZelkoTheme::apply(*qApp, ThemeMode::light); }

    void closeButtonOnlyWhenDismissible()
    {
        int dismissed = 0;
        AppAnnouncementBanner fixed(
            announcement(QStringLiteral("T"), QStringLiteral("M"), {}, false), [&] { ++dismissed; });
        // A non-dismissible announcement must not create the close button at all; hiding it would
        // still let findChild succeed.
        QVERIFY(!fixed.findChild<QPushButton *>(QStringLiteral("announcementClose")));

        AppAnnouncementBanner closable(
            announcement(QStringLiteral("T"), QStringLiteral("M"), {}, true), [&] { ++dismissed; });
        auto *close = closable.findChild<QPushButton *>(QStringLiteral("announcementClose"));
        QVERIFY(close);
        QCOMPARE(close->toolTip(), AppStrings::announcementClose());
        QCOMPARE(close->accessibleName(), AppStrings::announcementClose());
        // Clicking close must call the dismiss callback exactly once, so the counter goes from 0
        // to 1.
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(dismissed, 1);
    }

    void textsTrimmedAndShownOnlyWhenPresent_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("shownMessage");
        // Whitespace and newlines on both sides are trimmed, so "  Title " shows as "Title" and
        // "\nBody\n" as "Body".
        QTest::newRow("both") << QStringLiteral("  Title ") << QStringLiteral("\nBody\n") << QStringLiteral("Title")
                              << QStringLiteral("Body");
        // A title of only spaces trims to empty and must leave no title text, while the message
        // still shows.
        QTest::newRow("blank title") << QStringLiteral("   ") << QStringLiteral("Body") << QString()
                                     << QStringLiteral("Body");
        QTest::newRow("no message") << QStringLiteral("Title") << QString() << QStringLiteral("Title") << QString();
    }

    void textsTrimmedAndShownOnlyWhenPresent()
    {
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, shownTitle);
        QFETCH(QString, shownMessage);
        // An empty callback is passed because only the labels are inspected; nothing is clicked.
        AppAnnouncementBanner banner(announcement(title, message, {}, true), {});
        const auto *titleLabel = banner.findChild<ParagraphLabel *>(QStringLiteral("announcementTitle"));
        const auto *messageLabel = banner.findChild<ParagraphLabel *>(QStringLiteral("announcementMessage"));
        // A missing label counts as empty text, so the check passes whether the banner omits the
        // label or leaves it blank.
        QCOMPARE(titleLabel ? titleLabel->text() : QString(), shownTitle);
        QCOMPARE(messageLabel ? messageLabel->text() : QString(), shownMessage);
    }

    void withoutLinkTapsDoNothing()
    {
        UrlRecorder recorder;
        AppAnnouncementBanner banner(
            announcement(QStringLiteral("Title"), QStringLiteral("Body"), QStringLiteral("  "), false), {});
        banner.resize(600, 90);
        banner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&banner));
        QVERIFY(!banner.findChild<QAbstractButton *>(QStringLiteral("announcementLink")));
        auto *message = banner.findChild<ParagraphLabel *>(QStringLiteral("announcementMessage"));
        // Clicking the message directly, clicking the banner at the message's centre, and pressing
        // Return must all leave the recorder empty.
        QTest::mouseClick(message, Qt::LeftButton);
        QTest::mouseClick(&banner, Qt::LeftButton, {}, message->geometry().center());
        QTest::keyClick(&banner, Qt::Key_Return);
        QVERIFY(recorder.opened.isEmpty());
        // With no link, each child either refuses focus or is a push button, so nothing but the
        // close button can be reached by keyboard.
        for (auto *child : banner.findChildren<QWidget *>())
            QVERIFY(child->focusPolicy() == Qt::NoFocus || qobject_cast<QPushButton *>(child));
    }

    void linkOpensByPointerAndKeyboard()
    {
        UrlRecorder recorder;
        AppAnnouncementBanner banner(announcement(QStringLiteral("Title"), QStringLiteral("Body"),
                                         QStringLiteral(" https://example.com/news "), true),
            {});
        banner.resize(600, 90);
        banner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&banner));
        auto *link = banner.findChild<QAbstractButton *>(QStringLiteral("announcementLink"));
        QVERIFY(link);
        // The link's accessible name joins the trimmed title and message with a newline.
        QCOMPARE(link->accessibleName(), QStringLiteral("Title\nBody"));
        QVERIFY(link->focusPolicy() & Qt::TabFocus);

        QTest::mouseClick(link, Qt::LeftButton);
        // The surrounding spaces in the link are trimmed before it is opened.
        QCOMPARE(recorder.opened, QList<QUrl> { QUrl(QStringLiteral("https://example.com/news")) });

        link->setFocus();
        QTest::keyClick(link, Qt::Key_Return);
        QTest::keyClick(link, Qt::Key_Space);
        // One click, Return and Space each open the address once, so the recorder holds three
        // entries.
        QCOMPARE(recorder.opened.size(), 3);
    }

    void linkThatIsNoWebAddressOpensNothing()
    {
        UrlRecorder recorder;
        AppAnnouncementBanner banner(
            announcement(QStringLiteral("Title"), QString(), QStringLiteral("javascript:alert(1)"), true), {});
        auto *link = banner.findChild<QAbstractButton *>(QStringLiteral("announcementLink"));
        QVERIFY(link);
        link->click();
        QVERIFY(recorder.opened.isEmpty());
    }
};

QTEST_MAIN(TestAppAnnouncementBanner)
#include "tst_app_announcement_banner.moc"
