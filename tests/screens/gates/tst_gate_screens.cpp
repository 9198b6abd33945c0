/*
 * Qt Test cases for the start-up, maintenance and force-update screens, each built directly with a
 * hand-made remote record. Each case looks up the screen's parts by object name
 * ("maintenanceTitle", "forceUpdateDownload" and so on) and checks the shown text, the button
 * state, the address opened or how keys are handled. Data-driven cases pair a `_data` function,
 * whose rows hold raw input next to the expected result, with a test of the same name that reads
 * those rows through QFETCH. The light theme is applied once, before any case runs.
 */
#include "core/content/app_strings.h"
#include "core/theme/paragraph_label.h"
#include "core/theme/progress_spinner.h"
#include "screens/gates/app_force_update_screen.h"
#include "screens/gates/app_maintenance_screen.h"
#include "screens/gates/startup_view.h"
#include "widgets/url_recorder.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

using namespace zelko;

namespace {

// Finds the named ParagraphLabel among the screen's descendants. If none is found, "<missing>" is
// returned instead of crashing, so a renamed or absent label turns into a readable QCOMPARE
// failure.
QString labelText(const QWidget &screen, const char *name)
{
    const auto *label = screen.findChild<ParagraphLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

// Builds an enabled record with the given versions and store address. The message stays empty, so
// the screen's fallback message applies unless the caller sets one.
RemoteForceUpdate forceUpdate(const QString &storeUrl, const QString &latestVersion = QStringLiteral("2.4.0"),
    const QString &minVersion = QStringLiteral("2.0.0"))
{
    RemoteForceUpdate record;
    record.enabled = true;
    record.minVersion = minVersion;
    record.latestVersion = latestVersion;
    record.storeUrl = storeUrl;
    return record;
}

} // namespace

class TestGateScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ZelkoTheme::apply(*qApp, ThemeMode::light); }

    void startupShowsProgressInTheCentre()
    {
        StartupView view;
        view.resize(640, 480);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const auto *spinner = view.findChild<ProgressSpinner *>();
        QVERIFY(spinner && spinner->isVisible());
        // The spinner's geometry centre must equal the view's centre exactly. For a 640 by 480
        // view, QRect::center gives (319, 239).
        QCOMPARE(spinner->geometry().center(), view.rect().center());
    }

    void maintenanceTexts_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("shownMessage");
        // Both an empty input and a whitespace-only input fall back to the stock texts, while the
        // screen's own texts are only trimmed.
        QTest::newRow("empty") << QString() << QString() << AppStrings::maintenanceFallbackTitle()
                               << AppStrings::maintenanceFallbackMessage();
        QTest::newRow("blank") << QStringLiteral(" \t") << QStringLiteral("\n ")
                               << AppStrings::maintenanceFallbackTitle() << AppStrings::maintenanceFallbackMessage();
        QTest::newRow("own texts trimmed") << QStringLiteral("  Upgrade ") << QStringLiteral(" Back at 10:00\n")
                                           << QStringLiteral("Upgrade") << QStringLiteral("Back at 10:00");
    }

    void maintenanceTexts()
    {
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, shownTitle);
        QFETCH(QString, shownMessage);
        // The retry callback is empty and the running flag is false, because only the texts are
        // checked here.
        AppMaintenanceScreen screen({ .enabled = true, .title = title, .message = message }, {}, false);
        QCOMPARE(labelText(screen, "maintenanceTitle"), shownTitle);
        QCOMPARE(labelText(screen, "maintenanceMessage"), shownMessage);
    }

    // Disabled while the retry runs, enabled again when it ends, however it ended.
    void retryButtonFollowsTheRunningFlag()
    {
        // Counts how many clicks actually reach the retry callback.
        int retries = 0;
        AppMaintenanceScreen screen(
            {}, [&] { ++retries; }, false);
        screen.resize(500, 600);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto *retry = screen.findChild<QPushButton *>(QStringLiteral("maintenanceRetry"));
        QVERIFY(retry && retry->isEnabled());
        QCOMPARE(retry->text(), AppStrings::maintenanceRetry());
        QCOMPARE(retry->accessibleName(), AppStrings::maintenanceRetry());
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(retries, 1);

        screen.setRetryRunning(true);
        QVERIFY(!retry->isEnabled());
        QCOMPARE(retry->text(), AppStrings::maintenanceChecking());
        QCOMPARE(retry->accessibleName(), AppStrings::maintenanceChecking());
        // A click on the disabled button must not reach the callback, so the count stays at 1.
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(retries, 1);

        screen.setRetryRunning(false);
        QVERIFY(retry->isEnabled());
        QCOMPARE(retry->text(), AppStrings::maintenanceRetry());
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(retries, 2);

        // A screen built with the running flag already set starts with its button disabled,
        // without any setRetryRunning call.
        AppMaintenanceScreen running({}, {}, true);
        QVERIFY(!running.findChild<QPushButton *>(QStringLiteral("maintenanceRetry"))->isEnabled());
    }

    void versionsAndMessage_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("latestVersion");
        QTest::addColumn<QString>("minVersion");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shownInstalled");
        QTest::addColumn<QString>("shownLatest");
        QTest::addColumn<QString>("shownMessage");
        // The missing-value mark is expected wherever no version can be shown; the fallback
        // message is expected wherever no message is given.
        const auto dash = AppStrings::missingValue();
        const auto fallback = AppStrings::forceUpdateFallbackMessage();
        QTest::newRow("both known") << QStringLiteral(" 1.2.0 ") << QStringLiteral("2.4.0") << QStringLiteral("2.0.0")
                                    << QString() << QStringLiteral("1.2.0") << QStringLiteral("2.4.0") << fallback;
        QTest::newRow("blank installed") << QStringLiteral("   ") << QStringLiteral("2.4.0") << QStringLiteral("2.0.0")
                                         << QString() << dash << QStringLiteral("2.4.0") << fallback;
        // A blank latest version falls back to the trimmed minimum version. A message of the
        // record's own is trimmed and replaces the fallback.
        QTest::newRow("latest falls back to minimum")
            << QStringLiteral("1.0") << QStringLiteral("  ") << QStringLiteral(" 2.0.0 ")
            << QStringLiteral(" Update now ") << QStringLiteral("1.0") << QStringLiteral("2.0.0")
            << QStringLiteral("Update now");
        // With both the latest and the minimum version blank, the mark is shown instead.
        QTest::newRow("nothing to offer") << QStringLiteral("1.0") << QString() << QStringLiteral(" ") << QString()
                                          << QStringLiteral("1.0") << dash << fallback;
    }

    void versionsAndMessage()
    {
        QFETCH(QString, installed);
        QFETCH(QString, latestVersion);
        QFETCH(QString, minVersion);
        QFETCH(QString, message);
        QFETCH(QString, shownInstalled);
        QFETCH(QString, shownLatest);
        QFETCH(QString, shownMessage);
        auto record = forceUpdate({}, latestVersion, minVersion);
        record.message = message;
        AppForceUpdateScreen screen(record, installed);
        QCOMPARE(labelText(screen, "installedVersion"), shownInstalled);
        QCOMPARE(labelText(screen, "latestVersion"), shownLatest);
        QCOMPARE(labelText(screen, "forceUpdateMessage"), shownMessage);
    }

    void downloadButton_data()
    {
        QTest::addColumn<QString>("storeUrl");
        QTest::addColumn<bool>("hasButton");
        QTest::addColumn<QString>("opened");
        QTest::newRow("no address") << QString() << false << QString();
        QTest::newRow("blank address") << QStringLiteral("  \n") << false << QString();
        // Only the trimmed web address leads to an opened URL. Plain text, a script and a local
        // file still show the button, but clicking it opens nothing.
        QTest::newRow("web address") << QStringLiteral("  https://example.com/app.exe ") << true
                                     << QStringLiteral("https://example.com/app.exe");
        QTest::newRow("not an address") << QStringLiteral("download here") << true << QString();
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << true << QString();
        QTest::newRow("local file") << QStringLiteral("file:///C:/setup.exe") << true << QString();
    }

    void downloadButton()
    {
        QFETCH(QString, storeUrl);
        QFETCH(bool, hasButton);
        QFETCH(QString, opened);
        UrlRecorder recorder;
        AppForceUpdateScreen screen(forceUpdate(storeUrl), QStringLiteral("1.0.0"));
        screen.resize(600, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto *download = screen.findChild<QPushButton *>(QStringLiteral("forceUpdateDownload"));
        // A button that is missing and a button that is hidden both count as having no button.
        QCOMPARE(download && download->isVisible(), hasButton);
        if (!hasButton)
            return;
        QCOMPARE(download->accessibleName(), AppStrings::forceUpdateDownload());
        QTest::mouseClick(download, Qt::LeftButton);
        // After the click, recorder.opened must hold exactly one URL when an address is expected,
        // and none otherwise.
        QCOMPARE(recorder.opened.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(recorder.opened.first(), QUrl(opened));
    }

    // Escape would close a dialog and leave a window's shortcut; on the update screen it does nothing.
    void escapeIsCaptured_data()
    {
        QTest::addColumn<bool>("withScreen");
        QTest::newRow("plain dialog closes") << false;
        QTest::newRow("update screen holds") << true;
    }

    void escapeIsCaptured()
    {
        QFETCH(bool, withScreen);
        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        QWidget *focus = nullptr;
        if (withScreen) {
            // The installed version is empty here, because only the key handling matters in this
            // case.
            auto *screen = new AppForceUpdateScreen(forceUpdate(QStringLiteral("https://example.com")), {});
            layout->addWidget(screen);
            focus = screen->findChild<QPushButton *>(QStringLiteral("forceUpdateDownload"));
        } else {
            focus = new QPushButton(QStringLiteral("Focus"));
            layout->addWidget(focus);
        }
        int shortcutFired = 0;
        // The dialog gets an Escape shortcut of its own. In the plain case either this shortcut or
        // the dialog's own Escape handling may act; with the screen, neither may act.
        auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &dialog);
        connect(shortcut, &QShortcut::activated, this, [&] { ++shortcutFired; });
        dialog.resize(600, 700);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        focus->setFocus();
        // Escape is sent twice: once to the focused widget and once to the dialog itself, so both
        // the focus path and the window path are covered.
        QTest::keyClick(focus, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        if (withScreen) {
            QVERIFY(dialog.isVisible());
            QCOMPARE(shortcutFired, 0);
        } else {
            // Either outcome passes, because the shortcut and the dialog's own reject may each
            // take the key first.
            QVERIFY(shortcutFired > 0 || !dialog.isVisible());
        }
    }
};

QTEST_MAIN(TestGateScreens)
#include "tst_gate_screens.moc"
