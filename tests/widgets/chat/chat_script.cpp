/*
 * Pairs a scripted server with a state scope aimed at its origin and records each "METHOD path"
 * routed through it, so `state()` can add default replies only for the conversation and message
 * routes the test left alone before building the AppState once. The free helpers build
 * event-stream events, PNG bytes and conversations for those scripts and count the requests a
 * server recorded.
 */
#include "widgets/chat/chat_script.h"

#include "core/json/json.h"
#include "core/theme/zelko_theme.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>

namespace zelko::testing {

// `server` is declared before `scope`, so the server already listens when its origin is read here.
ChatScript::ChatScript()
    : scope(server.origin())
{ }

void ChatScript::route(const QByteArray &method, const QByteArray &path, ScriptedReply reply)
{
    // The key has the same "METHOD path" form `state()` looks up.
    _routed.insert(method + ' ' + path);
    server.route(method, path, std::move(reply));
}

void ChatScript::conversation(const QList<QPair<QString, QString>> &messages)
{
    Json list = Json::array();
    int id = 0;
    for (const auto &[role, content] : messages) {
        // Ids run "m-1", "m-2" and so on in the order of `messages`.
        list.push_back(Json { { "id", QStringLiteral("m-%1").arg(++id).toStdString() }, { "role", role.toStdString() },
            { "content", content.toStdString() } });
    }
    route("GET", "/api/messages.php", ScriptedReply::json(200, toJsonBytes(Json { { "messages", list } })));
}

void ChatScript::stream(const QList<QByteArray> &events, std::chrono::milliseconds gap)
{
    // Starts as an empty chunked stream; when `gap` is positive a pause follows every event, the
    // last one included.
    ScriptedReply reply = ScriptedReply::eventStream({});
    for (const QByteArray &event : events) {
        reply.piece(event);
        if (gap.count() > 0)
            reply.pause(gap);
    }
    route("POST", "/api/chat_stream.php", std::move(reply));
}

AppState &ChatScript::state()
{
    // Defaults are added only on the first call; a route added afterwards is queued behind the
    // default reply and answers only after it.
    if (!_state) {
        if (!_routed.contains("GET /api/conversations.php"))
            route("GET", "/api/conversations.php", ScriptedReply::json(200, R"({"conversations":[]})"));
        if (!_routed.contains("GET /api/messages.php"))
            route("GET", "/api/messages.php", ScriptedReply::json(200, R"({"messages":[]})"));
        _state = std::make_unique<AppState>(fastOptions());
    }
    return *_state;
}

QByteArray deltaEvent(const QString &content)
{
    return sseEvent("delta", toJsonBytes(Json { { "content", content.toStdString() } }));
}

QByteArray doneEvent()
{
    return sseEvent("done", "{}");
}

QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A solid colour; the test only needs bytes that decode as a PNG.
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The result of `save` is not checked.
    image.save(&buffer, "PNG");
    return bytes;
}

QList<QPair<QString, QString>> longConversation(int count)
{
    QList<QPair<QString, QString>> messages;
    for (int i = 0; i < count; ++i) {
        // Even indices are prompts and odd ones replies; for example `count` 3 gives user,
        // assistant, user.
        if (i % 2 == 0) {
            messages.append({ QStringLiteral("user"), QStringLiteral("Question number %1?").arg(i) });
        } else {
            messages.append({ QStringLiteral("assistant"),
                QStringLiteral("Answer %1, first paragraph with enough words to wrap once or twice in the bubble "
                               "of the list.\n\nSecond paragraph.\n\n- one\n- two")
                    .arg(i) });
        }
    }
    return messages;
}

void applyAppLook()
{
    ZelkoTheme::apply(*qApp, ThemeMode::light);
}

int requestsTo(const ScriptedHttpServer &server, const QByteArray &method, const QByteArray &path)
{
    // Matches on path alone, so requests that differ only in their query all count.
    return int(std::count_if(server.requests().cbegin(), server.requests().cend(),
        [&](const RecordedRequest &request) { return request.method == method && request.path == path; }));
}

} // namespace zelko::testing
