// The readers of what the service stores and publishes: generated-image payloads and prompts with
// attachments (message content read as text) and the remote configuration (a JSON document). None
// may fail on any input, and a prompt payload must survive being written out again.

#include "core/text/generated_image_content.h"
#include "core/text/user_message_content.h"
#include "fuzz_check.h"
#include "models/remote_app_config.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace zelko;

namespace {

// Checks two properties of the image parser on any text: isGeneratedImage must agree with whether
// parsing found at least one image, and a primary image, when one is chosen, must pass isUsable.
void readImagePayload(const QString &content)
{
    const ParsedGeneratedImage image = GeneratedImageContent::parse(content);
    fuzz::require(GeneratedImageContent::isGeneratedImage(content) == !image.images.isEmpty(),
        "an image payload is one exactly when it has images");
    if (const std::optional<GeneratedImageEntry> primary = image.primaryImage())
        fuzz::require(primary->isUsable(), "the image shown has bytes to fetch");
}

// Flattens a parsed prompt into text, one line for the message text then one line per attachment
// with its fields joined by '|', so two parses compare as strings and a failure prints readably.
QString describe(const ParsedUserMessage &message)
{
    QStringList lines { message.text };
    for (const UserMessageAttachment &attachment : message.attachments)
        lines << QStringList { attachment.id, attachment.name, attachment.kind, attachment.url,
            QString::number(attachment.size) }
                     .join(QLatin1Char('|'));
    return lines.join(QLatin1Char('\n'));
}

void readUserMessage(const QString &content)
{
    const ParsedUserMessage message = UserMessageContent::parse(content);
    // With no attachments the text is only encoded; the round-trip property is checked only when
    // attachments were found.
    if (message.attachments.isEmpty()) {
        (void)UserMessageContent::encode(message.text, message.attachments);
        return;
    }
    for (const UserMessageAttachment &attachment : message.attachments)
        (void)attachment.isImage();
    // Encoding the parsed message and parsing the result must give back the same text and the same
    // attachment fields, size included.
    const ParsedUserMessage again
        = UserMessageContent::parse(UserMessageContent::encode(message.text, message.attachments));
    fuzz::require(describe(again) == describe(message), "a prompt payload reads back as written", [&] {
        return QStringLiteral("read:\n%1\nwritten and read again:\n%2").arg(describe(message), describe(again));
    });
}

void readRemoteConfig(QByteArrayView document)
{
    // Input that is not JSON is skipped, since fromJson is only ever given a parsed document.
    const Json json = parseJsonOrDiscarded(document);
    if (json.is_discarded())
        return;
    // The accessors run on whatever fromJson built and their results are ignored, except
    // refreshSeconds, which must be positive for every document; requiresForceUpdate is asked both
    // about a fixed version and about the config's own latest version and build.
    const RemoteAppConfig config = RemoteAppConfig::fromJson(json);
    (void)config.showAnnouncement();
    (void)config.forceUpdate.displayVersion();
    (void)config.requiresForceUpdate(QStringLiteral("1.0.1"), 2);
    (void)config.requiresForceUpdate(config.forceUpdate.latestVersion, config.forceUpdate.minBuild);
    fuzz::require(config.refreshSeconds > 0, "the configuration is fetched again after a while");
}

} // namespace

// The same bytes reach all three readers: as UTF-8 text for the two message payloads and as raw
// bytes for the configuration.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(data, qsizetype(size));
    const QString content = QString::fromUtf8(input);
    readImagePayload(content);
    readUserMessage(content);
    readRemoteConfig(input);
    return 0;
}
