/*
 * Drives one screenshot run of the client in a single language and theme, writing a picture at
 * each stop through the ShotWriter. run names the variant, resets this process's preferences,
 * secure store and remote configuration file, builds the app while a StartupHold keeps start-up at
 * its first step, and then calls the shooting steps in a fixed sequence. Each step leaves the app
 * on the screen the next one expects, so the order of the calls matters. Waits go through
 * waitUntil and runTask with a description of what is awaited. The gate is moved to the operator
 * screens and back by rewriting the remote configuration file and polling it again.
 */
#include "screenshot_tour.h"

#include "app/zelko_app.h"
#include "core/content/app_strings.h"
#include "core/storage/locale_storage.h"
#include "core/storage/memory_secure_store.h"
#include "core/storage/token_storage.h"
#include "event_waits.h"
#include "screens/auth/login_screen.h"
#include "startup_hold.h"
#include "tour_widgets.h"
#include "widgets/snack_bar.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>

namespace zelko::shots {

namespace {

// A click, as the user would give to close a notice.
void dismissByClick(QWidget *widget)
{
    // QRectF keeps the true centre: a 100 by 40 widget is pressed at (50, 20), where QRect::center
    // would give (49, 19).
    const QPointF centre = QRectF(widget->rect()).center();
    // The press has the left button both as the cause and as held; the release below reports no
    // buttons held. sendEvent delivers each one before returning.
    QMouseEvent press(
        QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(
        QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// A code the service will refuse: the fixed code with its last digit changed.
QString wrongCode(const QString &devCode)
{
    // An empty code is returned unchanged. Otherwise a last digit of 1 becomes 2 and any other
    // becomes 1, so "123451" gives "123452" and "12345" gives "12341".
    QString code = devCode;
    if (!code.isEmpty())
        code[code.size() - 1] = code.back() == u'1' ? u'2' : u'1';
    return code;
}

} // namespace

// Only references to the options and the writer are kept, so both must outlive the tour.
ScreenshotTour::ScreenshotTour(const TourOptions &options, ShotWriter &shots)
    : _options(options)
    , _shots(shots)
    , _config(options.remoteConfigFile)
{ }

// Defined here, where ZelkoApp is a complete type, because the header only declares it and the
// unique_ptr's destructor needs the full type.
ScreenshotTour::~ScreenshotTour() = default;

void ScreenshotTour::run(const QString &language, ThemeMode mode, int account, QSize windowSize)
{
    _language = language;
    // Every picture of this run is filed under the language, a dash, and themeWord of the mode.
    _shots.setVariant(language + u'-' + themeWord(mode));
    _startFresh(language);

    // The hold is made before the app so that start-up stops at its first step until the release
    // below, which comes after the start-up shot.
    StartupHold hold;
    AppStateOptions appOptions;
    appOptions.installedVersion = StartupHold::reader();
    _app = std::make_unique<ZelkoApp>(std::move(appOptions));
    // Signed out, the client is light until an account says otherwise; the dark shots of the
    // signed-out screens show the dark look that a signed-in user meets on them.
    ZelkoTheme::apply(*qApp, mode);
    _app->show();
    _app->window()->resize(windowSize);
    _shootStartup();
    hold.release();

    // The account number is appended to a fixed prefix, so account 3 signs in as "09121234563" and
    // each account gets its own number.
    _shootSignIn(QStringLiteral("0912123456%1").arg(account));
    _shootOperatorScreens();
    // This relies on _shootOperatorScreens leaving the sign-in screen at the code step.
    _signIn(language, mode);
    _shootHome();
    _shootConversation();
    _shootDraftAndShortcuts();
    _shootAccount();
    _shootSidebar();

    // The app is destroyed first, then the preferences file of this process's own scope, which
    // _startFresh named, is deleted.
    _app.reset();
    QFile::remove(QSettings().fileName());
}

void ScreenshotTour::_startFresh(const QString &language)
{
    // A preferences scope of this run alone, holding only the language, as after a previous run.
    QCoreApplication::setApplicationName(
        QStringLiteral("zelko-screenshots-%1").arg(QCoreApplication::applicationPid()));
    // The process id in the application name makes the QSettings file unique to this run; any
    // leftover file under that name is removed before the language is written.
    QFile::remove(QSettings().fileName());
    LocaleStorage locale;
    runTask(locale.write(language), QStringLiteral("the stored language"));
    // Tokens of this run are held in memory, and cached ones are cleared, so no earlier sign-in
    // carries over.
    SecureStore::setInstance(std::make_shared<MemorySecureStore>());
    TokenStorage::resetCachesForTesting();
    // A plain configuration means the first screens appear without maintenance, a forced update or
    // an announcement.
    _config.writePlain();
}

void ScreenshotTour::_shootStartup()
{
    // The gate comes into being once the first frame is out; start-up is held at its first step.
    waitUntil([this] { return _app->gate() && _app->gate()->current() == RootGate::Screen::startup; },
        QStringLiteral("the start-up view"));
    // settle lets the window finish drawing, which every shot waits for.
    settle(_app->window());
    _shoot(QStringLiteral("startup"));
}

void ScreenshotTour::_shootSignIn(const QString &mobile)
{
    _waitForScreen(RootGate::Screen::signIn);
    // The sign-in screen can appear while start-up work is still running; the shot waits for that
    // work to finish.
    waitUntil([this] { return !_app->state().isBootstrapping(); }, QStringLiteral("the end of start-up"));
    settle(_app->window());
    _shoot(QStringLiteral("sign-in-mobile"));

    auto *login = _loginScreen();
    auto *mobileField = child<QLineEdit>(login, "loginMobileField");
    type(mobileField, mobile);
    settle(_app->window());
    _shoot(QStringLiteral("sign-in-mobile-typed"));

    // The toolkit's own texts in the interface language: the field's context menu.
    const std::unique_ptr<QMenu> menu(mobileField->createStandardContextMenu());
    menu->setLayoutDirection(_app->window()->layoutDirection());
    menu->adjustSize();
    _shots.write(menu.get(), QStringLiteral("text-field-menu"));

    SnackBar::showNotice(_app->window(), AppStrings::messageCopyDone(_language));
    waitUntil([this] { return SnackBar::current(_app->window()) != nullptr; }, QStringLiteral("the notice"));
    settle(_app->window());
    _shoot(QStringLiteral("snack-bar"));
    // The second wait passes once the notice is gone or merely hidden.
    dismissByClick(SnackBar::current(_app->window()));
    waitUntil([this] { return !SnackBar::current(_app->window()) || !SnackBar::current(_app->window())->isVisible(); },
        QStringLiteral("the notice to go"));

    child<QPushButton>(login, "loginSendCode")->click();
    waitUntil([login] { return login->isCodeStep() && !login->isBusy(); }, QStringLiteral("the code step"));
    // A code step reached with an error text means sending failed, and the run stops there with
    // that text.
    if (!login->errorText().isEmpty())
        throw TourFailure(QStringLiteral("sending the code failed: %1").arg(login->errorText()));
    settle(_app->window());
    _shoot(QStringLiteral("sign-in-code"));

    type(child<QLineEdit>(login, "loginCodeField"), wrongCode(_options.devCode));
    child<QPushButton>(login, "loginVerify")->click();
    // The wrong code should end busy with a refusal shown; a success would bring no error text and
    // keep this waiting.
    waitUntil([login] { return !login->isBusy() && !login->errorText().isEmpty(); },
        QStringLiteral("the refusal of a wrong code"));
    settle(_app->window());
    _shoot(QStringLiteral("sign-in-code-error"));
}

void ScreenshotTour::_shootOperatorScreens()
{
    // English gets a title and message of its own; other languages write empty ones.
    if (_english())
        _config.writeMaintenance(QStringLiteral("Scheduled maintenance"),
            QStringLiteral("We are upgrading our servers. Please try again in a few minutes."));
    else
        _config.writeMaintenance({}, {});
    _pollRemoteConfig();
    _waitForScreen(RootGate::Screen::maintenance);
    settle(_app->window());
    _shoot(QStringLiteral("maintenance"));

    // The retry as the user presses it: the button shows its progress until the fetch returns. The
    // gate is asked to choose at once, before the reply can arrive.
    auto *retry = _app->gate()->currentWidget()->findChild<QPushButton *>();
    if (!retry)
        throw TourFailure(QStringLiteral("the maintenance screen has no retry button"));
    retry->click();
    // If the fetch has already ended, the shot is skipped. Otherwise evaluate picks the screen
    // now, and only layout requests are processed, so the network reply cannot be handled before
    // the picture is taken.
    if (_app->state().isRefreshingRemoteConfig()) {
        _app->gate()->evaluate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        _shoot(QStringLiteral("maintenance-retrying"));
    }
    waitUntil([this] { return !_app->state().isRefreshingRemoteConfig(); }, QStringLiteral("the retry to end"));

    // As with maintenance, only English gets a message text.
    _config.writeForcedUpdate(
        _english() ? QStringLiteral("A new version is out. Download and install it to keep chatting.") : QString());
    _pollRemoteConfig();
    _waitForScreen(RootGate::Screen::forcedUpdate);
    settle(_app->window());
    _shoot(QStringLiteral("force-update"));

    // With a plain configuration again, the gate returns to sign-in, and the wait below holds
    // until the rebuilt screen is at the code step again.
    _config.writePlain();
    _pollRemoteConfig();
    _waitForScreen(RootGate::Screen::signIn);
    // A sign-in screen built anew resumes the begun sign-in at the code step.
    waitUntil([this] { return _loginScreen()->isCodeStep(); }, QStringLiteral("the resumed code step"));
}

void ScreenshotTour::_signIn(const QString &language, ThemeMode mode)
{
    auto *login = _loginScreen();
    // The correct code is entered here; _shootSignIn entered the wrong one.
    type(child<QLineEdit>(login, "loginCodeField"), _options.devCode);
    child<QPushButton>(login, "loginVerify")->click();
    _waitForScreen(RootGate::Screen::home);
    auto &state = _app->state();
    // The language and theme are set only once the account settings have loaded, each change
    // awaited in turn.
    waitUntil([&state] { return state.settings().has_value(); }, QStringLiteral("the account settings"));
    runTask(state.setLocale(language), QStringLiteral("the language change"));
    runTask(state.setTheme(themeWord(mode)), QStringLiteral("the theme change"));
}

LoginScreen *ScreenshotTour::_loginScreen() const
{
    // qobject_cast yields null when the current widget is no LoginScreen, which is turned into a
    // TourFailure.
    auto *login = qobject_cast<LoginScreen *>(_app->gate()->currentWidget());
    if (!login)
        throw TourFailure(QStringLiteral("the sign-in screen is not shown"));
    return login;
}

void ScreenshotTour::_pollRemoteConfig()
{
    runTask(_app->state().refreshRemoteConfig(true), QStringLiteral("the remote configuration"));
}

void ScreenshotTour::_waitForScreen(RootGate::Screen screen)
{
    // The enum key is used only in the wait's description, so maintenance reads "the maintenance
    // screen".
    const QString name = QString::fromLatin1(QMetaEnum::fromType<RootGate::Screen>().valueToKey(int(screen)));
    waitUntil([this, screen] { return _app->gate() && _app->gate()->current() == screen; },
        QStringLiteral("the %1 screen").arg(name));
}

void ScreenshotTour::_shoot(const QString &screen)
{
    // Every shot through this helper captures the whole main window.
    _shots.write(_app->window(), screen);
}

bool ScreenshotTour::_english() const
{
    return AppStrings::isEn(_language);
}

} // namespace zelko::shots
