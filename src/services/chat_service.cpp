#include "services/chat_service.h"

#include "core/async/background_work.h"

#include <qcoro/qcorofuture.h>

namespace zelko {

QCoro::Task<QList<ChatMessage>> ChatService::loadMessages(QString conversationId)
{
    // Built before the co_await: GCC 12 cannot compile QStringLiteral inside a co_await expression.
    const QString path = QStringLiteral("messages.php");
    GetOptions options {
        .auth = true,
        .query = { { QStringLiteral("conversation_id"), conversationId } },
        .decodeInBackground = true,
    };
    Json reply = co_await _apiClient.getJson(path, std::move(options));
    // Converted on a pool thread too, which also frees the document there; only the list comes back.
    QFuture<QList<ChatMessage>> converting
        = runInBackground([document = std::make_shared<const Json>(std::move(reply))]() mutable {
              QList<ChatMessage> messages;
              if (const Json *list = jsonArray(*document, "messages")) {
                  messages.reserve(qsizetype(list->size()));
                  for (const Json &element : *list) {
                      if (element.is_object())
                          messages.append(ChatMessage::fromJson(element));
                  }
              }
              document.reset();
              return messages;
          });
    co_return co_await converting;
}

QCoro::AsyncGenerator<SseEvent> ChatService::sendMessage(const ChatSendRequest &request)
{
    Json attachmentIds = Json::array();
    for (const QString &id : request.attachmentIds)
        attachmentIds.push_back(toStd(id));

    // The key order is part of the request the service expects. Internet search is never offered
    // to the service, whatever the composer shows.
    Json body = Json::object();
    body["action"] = request.action == u"image" ? "image" : "send";
    body["conversation_id"] = toStd(request.conversationId);
    body["message"] = toStd(request.message);
    body["attachment_ids"] = std::move(attachmentIds);
    body["web_search"] = false;
    body["deep_analysis"] = request.deepAnalysis;
    body["programming"] = request.programming;
    return _apiClient.postSse(std::move(body));
}

QCoro::AsyncGenerator<SseEvent> ChatService::regenerateMessage(const QString &conversationId)
{
    Json body = Json::object();
    body["action"] = "regenerate";
    body["conversation_id"] = toStd(conversationId);
    body["message"] = "";
    return _apiClient.postSse(std::move(body));
}

} // namespace zelko
