#pragma once

#include <QString>

namespace zelko {

class AppState;

// The state's operations as the home screen starts them: without waiting, and ending quietly should
// the state go away first.
namespace StateActions {

void startNewChat(AppState &state);
void openConversation(AppState &state, const QString &conversationId);
void logout(AppState &state);
void dismissAnnouncement(AppState &state);

} // namespace StateActions

} // namespace zelko
