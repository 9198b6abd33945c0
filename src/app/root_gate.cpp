/*
 * Shows one screen in a stacked layout and replaces it as the application state changes. Each
 * change signal only schedules an evaluation through a zero-delay timer, guarded by a pending
 * flag, so a burst of signals leads to one call to choose. evaluate updates the shown screen in
 * place when the choice is unchanged, and otherwise builds a new one and retires the old.
 */
#include "app/root_gate.h"

#include "providers/app_state.h"
#include "screens/auth/login_screen.h"
#include "screens/gates/app_force_update_screen.h"
#include "screens/gates/app_maintenance_screen.h"
#include "screens/gates/startup_view.h"
#include "screens/home/home_shell.h"

#include <QPointer>
#include <QStackedLayout>
#include <QTimer>

namespace zelko {

namespace {

// The guarded pointer is checked before awaiting, so a retry pressed after the state is gone does
// nothing.
QCoro::Task<void> retryRemoteConfig(QPointer<AppState> state)
{
    if (state)
        co_await state->refreshRemoteConfig(false);
}

} // namespace

RootGate::RootGate(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _stack(new QStackedLayout(this))
{
    _stack->setContentsMargins(0, 0, 0, 0);
    connect(&_state, &AppState::changed, this, &RootGate::_scheduleEvaluation);
    evaluate();
}

// The order of the checks decides. For example, a state that is both in maintenance and
// authenticated gets the maintenance screen, not home.
RootGate::Screen RootGate::choose(const AppState &state)
{
    if (state.forceUpdateRequired())
        return Screen::forcedUpdate;
    if (state.maintenanceActive())
        return Screen::maintenance;
    if (state.isBootstrapping())
        return Screen::startup;
    if (state.isAuthenticated())
        return Screen::home;
    return Screen::signIn;
}

void RootGate::_scheduleEvaluation()
{
    if (_evaluationPending)
        return;
    _evaluationPending = true;
    // The lambda checks the flag again because a direct call to evaluate in between clears it,
    // making this queued run unneeded.
    QTimer::singleShot(0, this, [this] {
        if (_evaluationPending)
            evaluate();
    });
}

void RootGate::evaluate()
{
    _evaluationPending = false;
    const auto chosen = choose(_state);
    // The QPointer turns null if the shown widget was destroyed elsewhere; then a screen is
    // rebuilt even though the choice is the same.
    if (chosen == _current && _widget) {
        _update(chosen);
        return;
    }
    auto *previous = _widget.data();
    _widget = _create(chosen);
    _current = chosen;
    _stack->addWidget(_widget);
    _stack->setCurrentWidget(_widget);
    // The new screen is made current before the old one is removed, so the stack is never empty.
    // deleteLater keeps the old widget alive until control returns to the event loop.
    if (previous) {
        _stack->removeWidget(previous);
        previous->deleteLater();
    }
    // The new screen takes the keyboard from the one that went away.
    if (isVisible() && !_widget->focusWidget())
        _widget->setFocus(Qt::OtherFocusReason);
    Q_EMIT screenChanged(chosen);
}

QWidget *RootGate::_create(Screen screen)
{
    switch (screen) {
    case Screen::forcedUpdate:
        return new AppForceUpdateScreen(_state.remoteConfig().forceUpdate, _state.appVersion());
    case Screen::maintenance:
        return new AppMaintenanceScreen(
            _state.remoteConfig().maintenance, [state = QPointer<AppState>(&_state)] { retryRemoteConfig(state); },
            _state.isRefreshingRemoteConfig());
    case Screen::startup:
        return new StartupView;
    case Screen::home:
        return new HomeShell(_state);
    case Screen::signIn:
    case Screen::none:
        break;
    }
    return new LoginScreen(_state);
}

void RootGate::_update(Screen screen)
{
    switch (screen) {
    case Screen::forcedUpdate: {
        auto *forcedUpdate = static_cast<AppForceUpdateScreen *>(_widget.data());
        forcedUpdate->setForceUpdate(_state.remoteConfig().forceUpdate);
        forcedUpdate->setInstalledVersion(_state.appVersion());
        break;
    }
    case Screen::maintenance: {
        auto *maintenance = static_cast<AppMaintenanceScreen *>(_widget.data());
        maintenance->setMaintenance(_state.remoteConfig().maintenance);
        maintenance->setRetryRunning(_state.isRefreshingRemoteConfig());
        break;
    }
    case Screen::home:
    case Screen::signIn:
    case Screen::startup:
    case Screen::none:
        // These follow the state themselves.
        break;
    }
}

} // namespace zelko
