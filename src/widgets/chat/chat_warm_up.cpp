#include "widgets/chat/chat_warm_up.h"

#include "models/chat_message.h"
#include "widgets/chat/message_bubble.h"

#include <QImage>

#include <algorithm>
#include <memory>

namespace zelko {

namespace {

// Every kind of text a reply is drawn with, and the letters, digits and signs of both scripts.
QString sampleReply()
{
    const QString persian = QString::fromUtf8("ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهیئآأؤة ۰۱۲۳۴۵۶۷۸۹");
    const QString latin = QStringLiteral("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789");
    const QString signs = QStringLiteral(".,;:!?()[]{}<>=+-*/&|%#@'\"_");
    return QStringLiteral("## %1 %2\n\n%1 %2 %3\n\n**%1 %2** *%2* `%2` [%1](https://example.com)\n\n- %1\n- %2\n\n"
                          "```cpp\n%2 %3\n```\n\n| %1 | %2 |\n|---|---|\n| %3 | %1 |\n")
        .arg(persian, latin, signs);
}

} // namespace

void warmUpChatRendering(AppState &state, QWidget *host, int width)
{
    ChatMessage reply;
    reply.content = sampleReply();
    ChatMessage prompt;
    prompt.role = QStringLiteral("user");
    prompt.content = QString::fromUtf8("سلام hello ۱۲۳ 123");
    width = std::max(width, 600);
    for (const ChatMessage &message : { reply, prompt }) {
        const auto bubble = std::make_unique<MessageBubble>(state, message, true, host);
        bubble->resize(width, bubble->heightForWidth(width));
        QImage image(bubble->size(), QImage::Format_ARGB32_Premultiplied);
        bubble->render(&image);
    }
}

} // namespace zelko
