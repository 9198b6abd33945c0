/*
 * Tests RootGate against a locally started service, checking how the remote configuration and the
 * session choose the screen. A forced update comes before maintenance, and maintenance before home
 * or sign-in. The tests also cover the startup screen during bootstrap, including ZelkoApp's very
 * first frame, and that the sign-in screen is not rebuilt on a refresh. Language and theme changes
 * must reach the layout direction and the palette. init gives each test a fresh service and
 * StateScope, and cleanup removes them, scope first.
 */
#include "app/root_gate.h"
#include "app/zelko_app.h"
#include "core/async/sleep_for.h"
#include "providers/app_state.h"
#include "providers/state_fixture.h"
#include "screens/gates/startup_view.h"
#include "support/local_service.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QTest>

using namespace zelko;
using namespace zelko::testing;

namespace {

// The mobile number the signed-in cases request a login code for.
const QString mobile = QStringLiteral("09121234567");

// Only the two switches vary; the revision and the force-update minimum version and build stay
// fixed in every call.
QByteArray configJson(bool maintenance, bool forceUpdate)
{
    const QJsonObject document {
        { QStringLiteral("revision"), QStringLiteral("r1") },
        { QStringLiteral("maintenance"), QJsonObject { { QStringLiteral("enabled"), maintenance } } },
        { QStringLiteral("force_update"),
            QJsonObject { { QStringLiteral("enabled"), forceUpdate },
                { QStringLiteral("min_version"), QStringLiteral("9.0.0") }, { QStringLiteral("min_build"), 999 } } },
    };
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

// An installed-version source that answers only after start-up has stopped waiting for it.
bool silentReaderAnswered = false;

// Sleeps for twice the installedVersion timing of fastOptions, then sets the flag the test waits
// on before returning an empty version.
QCoro::Task<InstalledVersion> silentInstalledVersion()
{
    co_await sleepFor(fastOptions().timings.installedVersion * 2);
    silentReaderAnswered = true;
    co_return InstalledVersion {};
}

} // namespace

// The gate's choice against the local service: the remote configuration and the session decide it.
class TestRootGate : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LocalService> _service;
    std::unique_ptr<StateScope> _scope;

private Q_SLOTS:
    void init()
    {
        // The whole test is skipped, not failed, when the service executable is absent.
        if (LocalService::executable().isEmpty())
            QSKIP("the local service is not built");
        _service = std::make_unique<LocalService>();
        // On a failed start, the service's error text becomes the failure message.
        QVERIFY2(_service->start(), qPrintable(_service->error()));
        // Every AppState made in the test talks to this service's origin.
        _scope = std::make_unique<StateScope>(_service->origin());
    }

    void cleanup()
    {
        // The scope goes before the service it points at.
        _scope.reset();
        _service.reset();
    }

    void choiceOrder_data()
    {
        QTest::addColumn<bool>("maintenance");
        QTest::addColumn<bool>("forceUpdate");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<RootGate::Screen>("expected");
        // Rows where forceUpdate is set expect forcedUpdate whatever else holds; maintenance
        // overrides the session; the session decides only when both switches are off.
        QTest::newRow("update beats maintenance") << true << true << true << RootGate::Screen::forcedUpdate;
        QTest::newRow("update signed out") << false << true << false << RootGate::Screen::forcedUpdate;
        QTest::newRow("maintenance hides home") << true << false << true << RootGate::Screen::maintenance;
        QTest::newRow("maintenance signed out") << true << false << false << RootGate::Screen::maintenance;
        QTest::newRow("home") << false << false << true << RootGate::Screen::home;
        QTest::newRow("sign-in") << false << false << false << RootGate::Screen::signIn;
    }

    void choiceOrder()
    {
        QFETCH(bool, maintenance);
        QFETCH(bool, forceUpdate);
        QFETCH(bool, signedIn);
        QFETCH(RootGate::Screen, expected);
        // Each row gets a fresh state with the fast timings.
        AppState state(fastOptions());
        if (signedIn) {
            // Signs in with the local service's development code, then confirms the session holds.
            ZELKO_AWAIT_VOID(state.sendLoginCode(mobile));
            ZELKO_AWAIT_VOID(state.verifyLoginCode(LocalService::devCode()));
            QVERIFY(state.isAuthenticated());
        }
        _service->setRemoteConfig(configJson(maintenance, forceUpdate));
        // Awaited before the gate is built, so the gate starts from this configuration and
        // current() can be compared directly.
        ZELKO_AWAIT_VOID(state.refreshRemoteConfig(true));
        RootGate gate(state);
        QCOMPARE(gate.current(), expected);

        // The next configuration lifts both switches: the session is as the gate found it.
        _service->setRemoteConfig(configJson(false, false));
        ZELKO_AWAIT_VOID(state.refreshRemoteConfig(true));
        // QTRY is used because the gate follows the new configuration after the refresh returns.
        QTRY_COMPARE(gate.current(), signedIn ? RootGate::Screen::home : RootGate::Screen::signIn);
        // Lifting the switches must neither sign the user in nor out.
        QCOMPARE(state.isAuthenticated(), signedIn);
    }

    void startupViewWhileBootstrapping()
    {
        AppState state(fastOptions());
        RootGate gate(state);
        QList<RootGate::Screen> shown;
        // Records every screen the gate switches to, in order.
        connect(&gate, &RootGate::screenChanged, &gate, [&](RootGate::Screen screen) { shown.append(screen); });
        ZELKO_AWAIT_VOID(state.bootstrap());
        QTRY_COMPARE(gate.current(), RootGate::Screen::signIn);
        QVERIFY(!shown.isEmpty());
        // Before bootstrap ends on sign-in, the first screen shown is the startup one.
        QCOMPARE(shown.first(), RootGate::Screen::startup);
    }

    void firstFrameShowsTheStartupView()
    {
        // Before start-up has begun the state reads as signed out: the window must not show the
        // sign-in screen for that first frame.
        _service->setRemoteConfig(configJson(false, false));
        AppStateOptions options = fastOptions();
        // Start-up stays on its first step until that step's bound, long enough to be seen.
        options.installedVersion = &silentInstalledVersion;
        ZelkoApp app(options);
        // Before show there is no gate yet, and the window's central widget is the StartupView.
        QVERIFY(!app.gate());
        QVERIFY(qobject_cast<StartupView *>(app.window()->centralWidget()));
        app.show();
        // The gate appears only after show, and then becomes the central widget.
        QTRY_VERIFY(app.gate());
        QCOMPARE(app.window()->centralWidget(), app.gate());
        // Seeded with the current screen, since changes made before the connection would be
        // missed.
        QList<RootGate::Screen> shown { app.gate()->current() };
        connect(
            app.gate(), &RootGate::screenChanged, app.gate(), [&](RootGate::Screen screen) { shown.append(screen); });
        QTRY_VERIFY(!app.state().isBootstrapping());
        QTRY_COMPARE(app.gate()->current(), RootGate::Screen::signIn);
        QCOMPARE(shown.first(), RootGate::Screen::startup);
        // The late answer still arrives; its wait must end before the test does.
        QTRY_VERIFY(silentReaderAnswered);
    }

    void signInScreenSurvivesAnnouncements()
    {
        AppState state(fastOptions());
        RootGate gate(state);
        // If the screen were deleted and rebuilt, the QPointer would read null and the comparison
        // below would fail.
        QPointer<QWidget> screen = gate.currentWidget();
        QCOMPARE(gate.current(), RootGate::Screen::signIn);
        ZELKO_AWAIT_VOID(state.refreshRemoteConfig(false));
        // The short wait lets any queued reaction to the refresh run before the widget is
        // compared.
        QTest::qWait(20);
        QCOMPARE(gate.currentWidget(), screen.data());
    }

    void layoutDirectionFollowsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("en") << QStringLiteral("en") << Qt::LeftToRight;
        QTest::newRow("fa") << QStringLiteral("fa") << Qt::RightToLeft;
    }

    void layoutDirectionFollowsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(Qt::LayoutDirection, direction);
        ZelkoApp app(fastOptions());
        ZELKO_AWAIT_VOID(app.state().sendLoginCode(mobile));
        ZELKO_AWAIT_VOID(app.state().verifyLoginCode(LocalService::devCode()));
        ZELKO_AWAIT_VOID(app.state().setLocale(language));
        // Setting the locale sets the application's layout direction, which the window follows,
        // and it also sets the default QLocale to the state's locale.
        QTRY_COMPARE(QGuiApplication::layoutDirection(), direction);
        QCOMPARE(app.window()->layoutDirection(), direction);
        QCOMPARE(QLocale().name(), app.state().locale().name());
    }

    void themeChangeAppliesPalette_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("dark") << QStringLiteral("dark") << ThemeMode::dark;
        QTest::newRow("light") << QStringLiteral("light") << ThemeMode::light;
    }

    void themeChangeAppliesPalette()
    {
        QFETCH(QString, theme);
        QFETCH(ThemeMode, mode);
        ZelkoApp app(fastOptions());
        ZELKO_AWAIT_VOID(app.state().sendLoginCode(mobile));
        ZELKO_AWAIT_VOID(app.state().verifyLoginCode(LocalService::devCode()));
        // Setting the opposite theme first makes the final setTheme a real change in both rows.
        ZELKO_AWAIT_VOID(
            app.state().setTheme(theme == QLatin1String("dark") ? QStringLiteral("light") : QStringLiteral("dark")));
        ZELKO_AWAIT_VOID(app.state().setTheme(theme));
        QTRY_COMPARE(ZelkoTheme::mode(), mode);
        // The application palette's Window colour must match the palette built from the mode's
        // colours.
        QCOMPARE(QApplication::palette().color(QPalette::Window),
            ZelkoTheme::palette(ZelkoTheme::colors(mode)).color(QPalette::Window));
    }
};

// QTEST_MAIN creates a QApplication, which the widgets these tests build need.
QTEST_MAIN(TestRootGate)
#include "tst_root_gate.moc"
