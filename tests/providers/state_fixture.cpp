/*
 * Gives each state test its own process environment and builds the pieces the tests feed the
 * state. StateScope turns on the standard-path test mode, sets a fresh made-up application name so
 * preferences and app data land in folders of their own, and sets up an in-memory secure store and
 * short token timings. It then points the service origin at the given address, and its destructor
 * deletes those files again. The store and read helpers each run one storage call through settle.
 * signInLocally chains a local service, a scope over it and a signed-in state, in that order.
 */
#include "providers/state_fixture.h"

#include "config/api_config.h"
#include "core/storage/locale_storage.h"
#include "core/storage/memory_secure_store.h"
#include "core/storage/token_storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QUuid>

namespace zelko::testing {

using namespace std::chrono_literals;

// Only the bounds named here are shortened; every other field keeps the AppStateOptions default.
// The two 20 ms retry pauses let a session retry finish well inside a test's wait.
AppStateOptions fastOptions()
{
    AppStateOptions options;
    AppStateTimings &timings = options.timings;
    timings.installedVersion = 300ms;
    timings.dismissedRevision = 300ms;
    timings.remoteConfig = 400ms;
    timings.storedLocale = 300ms;
    timings.logoutCall = 600ms;
    timings.localSessionClear = 300ms;
    timings.localeAfterLogout = 300ms;
    timings.auth.sessionRetryPauses = { 20ms, 20ms };
    timings.auth.logoutLimit = 300ms;
    return options;
}

StateScope::StateScope(const QString &origin)
{
    // Must come before the names are set, so settings and writable locations resolve under the
    // test folders rather than the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("zelko-state-tests"));
    // A new UUID per scope gives the QSettings file and the AppData folder a name no earlier scope
    // used, so stored locale or drafts never leak between tests.
    QCoreApplication::setApplicationName(QUuid::createUuid().toString(QUuid::WithoutBraces));
    SecureStore::setInstance(std::make_shared<MemorySecureStore>());
    TokenStorage::resetCachesForTesting();
    TokenStorage::setTimingForTesting({ .attemptLimit = 300ms, .retryPause = 10ms });
    // A refused origin would leave the state talking to a different service, so the run stops at
    // once instead of failing later in a confusing way.
    if (const std::optional<QString> refused = ApiConfig::overrideServiceOrigin(origin))
        qFatal("refused origin %s: %s", qPrintable(origin), qPrintable(*refused));
}

StateScope::~StateScope()
{
    // QSettings() takes the organization and application names set in the constructor, so this is
    // the file of this scope only.
    QFile::remove(QSettings().fileName());
    // The test mode's own folder for this scope's made-up application name: drafts and caches.
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
}

void StateScope::storeToken(const QString &token)
{
    TokenStorage storage;
    settle(storage.saveToken(token));
}

void StateScope::storeChallenge(const QString &challengeId, const QString &mobile)
{
    TokenStorage storage;
    settle(storage.saveChallenge(challengeId, mobile));
}

std::optional<QString> StateScope::storedToken() const
{
    TokenStorage storage;
    Outcome<std::optional<QString>> outcome = settle(storage.readToken());
    // A failed read leaves value empty and counts as nothing stored, the same as a read that found
    // no token.
    return outcome.value ? *outcome.value : std::nullopt;
}

std::optional<QString> StateScope::storedChallenge() const
{
    TokenStorage storage;
    Outcome<std::optional<QString>> outcome = settle(storage.readChallengeId());
    return outcome.value ? *outcome.value : std::nullopt;
}

void StateScope::storeLocale(const QString &languageCode)
{
    LocaleStorage storage;
    settle(storage.write(languageCode));
}

std::optional<QString> StateScope::storedLocale() const
{
    LocaleStorage storage;
    Outcome<std::optional<QString>> outcome = settle(storage.read());
    return outcome.value ? *outcome.value : std::nullopt;
}

// Binds loopback on a port the system picks, notes it and closes again, so the port was free a
// moment ago and a connection to it will most likely be refused.
QString unreachableOrigin()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

QByteArray sseEvent(const QByteArray &name, const QByteArray &json)
{
    // For example, sseEvent("delta", R"({"content":"ok"})") gives "event: delta\ndata:
    // {\"content\":\"ok\"}\n\n"; the empty line ends the event.
    return "event: " + name + "\ndata: " + json + "\n\n";
}

QByteArray activeSession(const QByteArray &displayName)
{
    // displayName is pasted into the JSON as is, so it must hold no quote or backslash.
    return R"({"ok":true,"user":{"display_name":")" + displayName
        + R"(","contact":"09120000000","avatar_url":""},"plan_label":"Basic"})";
}

AnnouncementLog::AnnouncementLog(AppState &state, std::function<void()> observe)
{
    // Using _context as the receiver ties the connection to the log: when the log is destroyed,
    // the lambda that captures this is disconnected with it.
    QObject::connect(&state, &AppState::changed, &_context, [this, observe = std::move(observe)] {
        // The count goes up before observe runs, so observe already sees the new total.
        ++_count;
        if (observe)
            observe();
    });
}

QStringList contentsOf(const AppState &state)
{
    QStringList contents;
    for (const ChatMessage &message : *state.messages())
        contents.append(message.content);
    return contents;
}

bool signInLocally(std::unique_ptr<LocalService> &service, std::unique_ptr<StateScope> &scope,
    std::unique_ptr<AppState> &state, const QString &language, const QStringList &serviceArgs)
{
    // An empty executable path means the service was not built. The caller then gets false without
    // any server being started.
    if (LocalService::executable().isEmpty())
        return false;
    service = std::make_unique<LocalService>(serviceArgs);
    if (!service->start())
        return false;
    // The scope is made before the state, so the state starts with the service's origin and empty
    // storage.
    scope = std::make_unique<StateScope>(service->origin());
    state = std::make_unique<AppState>(fastOptions());
    // The && chain stops at the first failed step. verifyLoginCode uses the code the local service
    // accepts in development, and the locale is set only once the sign-in has succeeded.
    return settle(state->sendLoginCode(QStringLiteral("09121234567"))).succeeded()
        && settle(state->verifyLoginCode(LocalService::devCode())).succeeded()
        && settle(state->setLocale(language)).succeeded();
}

} // namespace zelko::testing
