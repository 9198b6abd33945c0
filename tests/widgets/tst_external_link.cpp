/*
 * Checks that openExternalLink hands only http, https and mailto addresses to the desktop opener,
 * in normalised form, and refuses everything else. A UrlRecorder created in each test replaces the
 * opener for the listed schemes, dangerous ones included, so a wrong decision is recorded instead
 * of carried out. Each row is checked twice: by the returned flag, and by the single URL the
 * recorder received. The data rows cover string input; parsedAddresses covers the QUrl overload.
 */
#include "core/utils/external_link.h"
#include "widgets/url_recorder.h"

#include <QGuiApplication>
#include <QTest>

using zelko::openExternalLink;

class TestExternalLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnlyWebAndMail_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened"); // empty when nothing may be opened

        QTest::newRow("https") << QStringLiteral("https://example.com/update?v=2")
                               << QStringLiteral("https://example.com/update?v=2");
        QTest::newRow("http") << QStringLiteral("http://example.com") << QStringLiteral("http://example.com");
        // The scheme and host are lower-cased, but the path keeps its case, so "/A" stays
        // upper-case.
        QTest::newRow("upper-case scheme")
            << QStringLiteral("HTTPS://Example.com/A") << QStringLiteral("https://example.com/A");
        QTest::newRow("trimmed") << QStringLiteral("  \thttps://example.com/x \n")
                                 << QStringLiteral("https://example.com/x");
        QTest::newRow("mailto") << QStringLiteral("mailto:support@example.com")
                                << QStringLiteral("mailto:support@example.com");
        QTest::newRow("mixed-case mailto")
            << QStringLiteral("MailTo:help@example.com") << QStringLiteral("mailto:help@example.com");

        // The expected text is QUrl's display form: %20 shows as a space while the line break %0A
        // stays encoded.
        QTest::newRow("mailto with harmless fields")
            << QStringLiteral("mailto:a@example.com?subject=Hi%20there&body=Line%0A2&cc=b@example.com")
            << QStringLiteral("mailto:a@example.com?subject=Hi there&body=Line%0A2&cc=b@example.com");
        // Allowed field names are recognised in any case and kept as written.
        QTest::newRow("mailto field names in any case")
            << QStringLiteral("mailto:a@example.com?Subject=x&BODY=y&cC=c@example.com")
            << QStringLiteral("mailto:a@example.com?Subject=x&BODY=y&cC=c@example.com");
        // When no field is left, the "?" goes as well.
        QTest::newRow("mailto attachment dropped")
            << QStringLiteral("mailto:a@example.com?attach=/home/user/.ssh/id_rsa")
            << QStringLiteral("mailto:a@example.com");
        QTest::newRow("mailto other fields dropped")
            << QStringLiteral("mailto:a@example.com?subject=x&attachment=file:///etc/passwd&bcc=spy@example.com"
                              "&to=c@example.com&X-Mailer=y&in-reply-to=z")
            << QStringLiteral("mailto:a@example.com?subject=x");
        // A field name written with a percent escape is dropped too; the allowed body after it
        // stays.
        QTest::newRow("mailto encoded field name dropped")
            << QStringLiteral("mailto:a@example.com?%61ttach=/etc/passwd&body=b")
            << QStringLiteral("mailto:a@example.com?body=b");
        QTest::newRow("mailto fragment dropped") << QStringLiteral("mailto:a@example.com?subject=x#attach=/etc/passwd")
                                                 << QStringLiteral("mailto:a@example.com?subject=x");

        // From here on every row expects a refusal: false is returned and nothing is recorded.
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << QString();
        QTest::newRow("mixed-case javascript") << QStringLiteral("JavaScript:alert(1)") << QString();
        QTest::newRow("javascript after blanks") << QStringLiteral("  javascript:alert(1)") << QString();
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << QString();
        QTest::newRow("data") << QStringLiteral("data:text/html,<script>alert(1)</script>") << QString();
        QTest::newRow("ftp") << QStringLiteral("ftp://example.com/a") << QString();
        QTest::newRow("custom scheme") << QStringLiteral("zelko://open") << QString();
        // Without a scheme, text that looks like a host is still refused.
        QTest::newRow("relative host") << QStringLiteral("example.com/update") << QString();
        QTest::newRow("relative path") << QStringLiteral("/download/app.exe") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blank") << QStringLiteral("   ") << QString();
        QTest::newRow("no host") << QStringLiteral("https://") << QString();
        // A web address needs "//" and a host; mailto needs an address.
        QTest::newRow("no slashes") << QStringLiteral("http:example.com") << QString();
        QTest::newRow("empty mailto") << QStringLiteral("mailto:") << QString();
        QTest::newRow("space in host") << QStringLiteral("https://exa mple.com") << QString();
    }

    void opensOnlyWebAndMail()
    {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        // The recorder must exist before the call, or the system opener would receive the link.
        UrlRecorder recorder;
        // The flag must be true exactly when the row expects something to be opened.
        QCOMPARE(openExternalLink(text), !opened.isEmpty());
        if (opened.isEmpty()) {
            QVERIFY(recorder.opened.isEmpty());
        } else {
            QCOMPARE(recorder.opened.size(), 1);
            QCOMPARE(recorder.opened.first().toString(), opened);
        }
    }

    // One recorder serves the whole method, so the final count of 1 also proves that the three
    // refusals recorded nothing.
    void parsedAddresses()
    {
        UrlRecorder recorder;
        QVERIFY(!openExternalLink(QUrl(QStringLiteral("file:///tmp/a"))));
        QVERIFY(!openExternalLink(QUrl()));
        QVERIFY(!openExternalLink(QUrl(QStringLiteral("page.html"))));
        QVERIFY(recorder.opened.isEmpty());
        QVERIFY(openExternalLink(QUrl(QStringLiteral("https://example.com"))));
        QCOMPARE(recorder.opened.size(), 1);
    }
};

QTEST_MAIN(TestExternalLink)
#include "tst_external_link.moc"
