#pragma once

#include "providers/app_state.h"
#include "providers/state_fixture.h"
#include "support/scripted_http_server.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace zelko::testing {

// A chat service on loopback whose replies the test scripts, and a state talking to it. Routes the
// test leaves alone answer with an empty conversation list and no messages.
class ChatScript
{
public:
    ChatScript();

    void route(const QByteArray &method, const QByteArray &path, ScriptedReply reply);
    // The open conversation "c-1" holding `messages` (role, content).
    void conversation(const QList<QPair<QString, QString>> &messages);
    // The next reply stream: events in pieces, `gap` apart.
    void stream(const QList<QByteArray> &events, std::chrono::milliseconds gap = std::chrono::milliseconds(0));

    // Made once the script is complete.
    AppState &state();

    ScriptedHttpServer server;
    StateScope scope;

private:
    QSet<QByteArray> _routed;
    std::unique_ptr<AppState> _state;
};

QByteArray deltaEvent(const QString &content);
QByteArray doneEvent();
// A small PNG image.
QByteArray pngBytes(int width = 40, int height = 30);
// `count` messages alternating a prompt and a reply of a few paragraphs.
QList<QPair<QString, QString>> longConversation(int count);
// Registers the bundled font and applies the light theme, as the application does at start.
void applyAppLook();
int requestsTo(const ScriptedHttpServer &server, const QByteArray &method, const QByteArray &path);

} // namespace zelko::testing
