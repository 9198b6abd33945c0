#pragma once

#include "providers/app_state.h"
#include "support/coro_test.h"
#include "support/local_service.h"
#include "support/scripted_http_server.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zelko::testing {

// Bounds short enough that a test sees each of them hold: start-up steps, logout, session retries.
AppStateOptions fastOptions();

// One test's own process state: secure store in memory with empty token caches, a preferences
// scope nobody else uses, and the service origin the state talks to.
class StateScope
{
public:
    explicit StateScope(const QString &origin);
    ~StateScope();
    StateScope(const StateScope &) = delete;
    StateScope &operator=(const StateScope &) = delete;

    void storeToken(const QString &token);
    void storeChallenge(const QString &challengeId, const QString &mobile);
    std::optional<QString> storedToken() const;
    std::optional<QString> storedChallenge() const;
    void storeLocale(const QString &languageCode);
    std::optional<QString> storedLocale() const;
};

// An origin on loopback where nothing listens.
QString unreachableOrigin();

// One server-sent event block.
QByteArray sseEvent(const QByteArray &name, const QByteArray &json);

// A session reply that accepts the token and describes the user.
QByteArray activeSession(const QByteArray &displayName = "Sara");

// Runs `observe` on every announcement of `state`, as a screen would on each rebuild.
class AnnouncementLog
{
public:
    AnnouncementLog(AppState &state, std::function<void()> observe = {});
    int count() const { return _count; }

private:
    // Ends the subscription with the log.
    QObject _context;
    int _count = 0;
};

// The texts of the messages, in order.
QStringList contentsOf(const AppState &state);

// Starts a fresh local service with `serviceArgs`, the test scope over it, and a state signed in there
// with a fixed number, in `language`. False when the service is not built or any step failed.
bool signInLocally(std::unique_ptr<LocalService> &service, std::unique_ptr<StateScope> &scope,
    std::unique_ptr<AppState> &state, const QString &language, const QStringList &serviceArgs = {});

} // namespace zelko::testing
