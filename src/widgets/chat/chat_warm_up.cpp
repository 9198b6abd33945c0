#include "widgets/chat/chat_warm_up.h"

#include "core/text/assistant_content_sanitizer.h"
#include "models/chat_message.h"
#include "widgets/chat/message_bubble.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <memory>

namespace zelko {

namespace {

QString samplePersian()
{
    return QString::fromUtf8(
        "ابپتثجچحخدذرزژسشصضطظعغفقکگلمنوهیئآأؤة می‌شود ۰۱۲۳۴۵۶۷۸۹ "
        "،؛؟«»");
}

QString sampleLatin()
{
    return QStringLiteral("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789");
}

QString sampleSigns()
{
    return QString::fromUtf8(".,;:!?()[]{}<>=+-*/&|%#@'\"_ — …");
}

// Every kind of text a message is drawn with (headings of each size; prose with emphasis, code and
// links, lists and a quote; a code block and a table; a prompt, the last), each filled with the
// letters, digits and signs of both scripts.
constexpr std::array<const char16_t *, 4> sampleShapes {
    u"# %1 %2 %3\n\n## %1 %2 %3\n\n### %1 %2 %3\n\n#### %1 %2 %3",
    u"%1 %2 %3\n\n**%1 %2** *%2* `%2` [%1](https://example.com)\n\n- %1\n- %2\n\n1. %1\n2. %2\n\n> %1 %2",
    u"```cpp\n%2 %3\n```\n\n| %1 | %2 |\n|---|---|\n| %3 | %1 |",
    u"%1 %2 %3",
};

ChatMessage sampleMessage(std::size_t index)
{
    ChatMessage message;
    message.content = QString::fromUtf16(sampleShapes.at(index)).arg(samplePersian(), sampleLatin(), sampleSigns());
    if (index == sampleShapes.size() - 1)
        message.role = QStringLiteral("user");
    return message;
}

} // namespace

bool warmUpChatRendering(AppState &state, QWidget *host, int width, int step)
{
    // Step 0 compiles the patterns, each later one draws a sample.
    const int samples = int(sampleShapes.size());
    if (step == 0) {
        AssistantContentSanitizer::preparePatterns();
    } else if (step <= samples) {
        width = std::max(width, 600);
        const auto bubble = std::make_unique<MessageBubble>(state, sampleMessage(std::size_t(step - 1)), true, host);
        bubble->resize(width, bubble->heightForWidth(width));
        QImage image(bubble->size(), QImage::Format_ARGB32_Premultiplied);
        bubble->render(&image);
    }
    return step < samples;
}

} // namespace zelko
