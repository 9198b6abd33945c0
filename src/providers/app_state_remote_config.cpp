#include "core/text/ecma_string.h"
#include "providers/app_state.h"

#include <QPointer>

#include <algorithm>

namespace zelko {

namespace {

// The revision name a dismissal takes when the announcement carries none; it is kept for the run only.
const QString localDismissal = QStringLiteral("local");

} // namespace

QCoro::Task<void> AppState::refreshRemoteConfig(bool silent)
{
    const QPointer<AppState> self(this);
    if (!silent) {
        _isRefreshingRemoteConfig = true;
        _announce();
    }
    std::optional<RemoteAppConfig> fetched;
    try {
        fetched = co_await _appConfigService->fetch();
    } catch (...) {
        // The previous configuration and its polling stay.
    }
    if (!self)
        co_return;
    if (fetched) {
        _remoteConfig = std::move(*fetched);
        _remoteConfigFetched = true;
        _scheduleRemoteConfigPolling();
    } else if (!_remoteConfigFetched) {
        // A client started offline must still learn of maintenance, a forced update or switched-off
        // features once the service is reachable.
        _scheduleRemoteConfigRetry();
    }
    if (!silent)
        _isRefreshingRemoteConfig = false;
    _announce();
}

// Re-created after every successful fetch, so the next poll comes one full period after it and a new
// period applies at once.
void AppState::_scheduleRemoteConfigPolling()
{
    _startRemoteConfigTimer(_timings.pollSecond * _remoteConfig.refreshSeconds, false);
}

// One second after the first failure, doubling with each further one, and never longer than the
// default polling period.
void AppState::_scheduleRemoteConfigRetry()
{
    const int doublings = std::min(_remoteConfigFailures, 16);
    const int seconds = std::min(1 << doublings, RemoteAppConfig::defaults().refreshSeconds);
    ++_remoteConfigFailures;
    _startRemoteConfigTimer(_timings.pollSecond * seconds, true);
}

void AppState::_startRemoteConfigTimer(std::chrono::milliseconds interval, bool singleShot)
{
    if (_disposed)
        return;
    _remoteConfigTimer = std::make_unique<QTimer>();
    _remoteConfigTimer->setInterval(interval);
    _remoteConfigTimer->setSingleShot(singleShot);
    connect(_remoteConfigTimer.get(), &QTimer::timeout, this, [this] {
        refreshRemoteConfig(true); // runs on by itself
    });
    _remoteConfigTimer->start();
}

bool AppState::showAnnouncementBanner() const
{
    if (!_remoteConfig.showAnnouncement())
        return false;
    if (!_remoteConfig.announcement.dismissible)
        return true;
    const QString revision = ecma::trimmed(_remoteConfig.revision).toString();
    return _dismissedAnnouncementRevision != (revision.isEmpty() ? localDismissal : revision);
}

QCoro::Task<void> AppState::dismissAnnouncement()
{
    const QPointer<AppState> self(this);
    const QString revision = ecma::trimmed(_remoteConfig.revision).toString();
    if (revision.isEmpty()) {
        _dismissedAnnouncementRevision = localDismissal;
    } else {
        _dismissedAnnouncementRevision = revision;
        co_await _remoteConfigStorage->writeDismissedRevision(revision);
        if (!self)
            co_return;
    }
    _announce();
}

bool AppState::maintenanceActive() const
{
    return _remoteConfig.maintenance.enabled;
}

bool AppState::forceUpdateRequired() const
{
    return _remoteConfig.requiresForceUpdate(_appVersion, _appBuildNumber);
}

} // namespace zelko
