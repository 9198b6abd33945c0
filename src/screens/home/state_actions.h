#pragma once

#include "core/text/user_message_content.h"

#include <QList>
#include <QString>

namespace zelko {

class AppState;

// The state's operations as the home screen starts them: without waiting, and ending quietly should
// the state go away first.
namespace StateActions {

void sendPrompt(AppState &state, const QString &text, const QList<UserMessageAttachment> &attachments);
void startNewChat(AppState &state);
void openConversation(AppState &state, const QString &conversationId);
void logout(AppState &state);
void dismissAnnouncement(AppState &state);

} // namespace StateActions

} // namespace zelko
