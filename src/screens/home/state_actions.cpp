/*
 * Each public function starts a coroutine that holds the state through a QPointer and throws its
 * task away. A QCoro task runs eagerly, so the call returns at the coroutine's first suspension
 * and the rest carries on without the caller. The pointer is checked once, before the state's
 * operation is awaited.
 */
#include "screens/home/state_actions.h"

#include "providers/app_state.h"

#include <QPointer>

namespace zelko::StateActions {

namespace {

QCoro::Task<void> runStartNewChat(QPointer<AppState> state)
{
    if (state)
        co_await state->startNewChat();
}

// The id is taken by value, so the coroutine keeps its own copy after the caller has returned.
QCoro::Task<void> runOpenConversation(QPointer<AppState> state, QString conversationId)
{
    if (state)
        co_await state->openConversation(std::move(conversationId));
}

QCoro::Task<void> runLogout(QPointer<AppState> state)
{
    if (state)
        co_await state->logout();
}

QCoro::Task<void> runDismissAnnouncement(QPointer<AppState> state)
{
    if (state)
        co_await state->dismissAnnouncement();
}

} // namespace

void startNewChat(AppState &state)
{
    runStartNewChat(&state);
}

void openConversation(AppState &state, const QString &conversationId)
{
    runOpenConversation(&state, conversationId);
}

void logout(AppState &state)
{
    runLogout(&state);
}

void dismissAnnouncement(AppState &state)
{
    runDismissAnnouncement(&state);
}

} // namespace zelko::StateActions
