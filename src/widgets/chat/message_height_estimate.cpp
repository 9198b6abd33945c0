/*
 * Estimates a chat bubble's pixel height without building it, from character counts and an average
 * character width. User messages are parsed into text and attachment tiles, which are laid in
 * wrapping rows. Generated-image replies become a square. Other replies are scanned line by line:
 * fenced code is counted per line and prose is wrapped by width. The bubble's margins, padding,
 * actions row and end mark are added around the body.
 */
#include "widgets/chat/message_height_estimate.h"

#include "core/text/generated_image_content.h"
#include "core/text/user_message_content.h"
#include "widgets/chat/message_attachment_tile.h"
#include "widgets/chat/message_bubble.h"
#include "widgets/chat/square_icon_button.h"
#include "widgets/chat/typing_indicator.h"

#include <QStringView>

#include <algorithm>
#include <cmath>

namespace zelko {

namespace {

// Average advance of a character of the body font, Persian and Latin alike.
constexpr qreal characterWidth = 7.2;
// Each line height is font size times line spacing, e.g. 14 × 1.9 = 26.6 px per prose line.
constexpr qreal proseLine = 14 * 1.9;
constexpr qreal userLine = 14 * 1.5;
constexpr qreal codeLine = 13 * 1.5;
constexpr qreal blockGap = 10;
constexpr int codeChrome = 30 + 2 * 12;
constexpr int tileSpacing = 8;

qreal wrappedLines(qsizetype characters, int width)
{
    // At least 8 characters fit on a line however narrow the width; e.g. width 360 fits 50, so 120
    // characters make 3 lines.
    const qreal perLine = std::max(8.0, width / characterWidth);
    return std::max<qreal>(1, std::ceil(qreal(characters) / perLine));
}

qreal markdownHeight(QStringView text, int width)
{
    qreal height = 0;
    bool inCode = false;
    bool afterBlank = false;
    // The loop stops after the segment that reaches the end of the text, so text ending in a
    // newline still visits its empty last line.
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = text.mid(start, end - start).trimmed();
        start = end + 1;
        if (line.startsWith(u"```") || line.startsWith(u"~~~")) {
            // Only an opening fence adds the block's chrome and gap; an unclosed fence counts
            // every following line as code.
            height += inCode ? 0 : codeChrome + blockGap;
            inCode = !inCode;
            continue;
        }
        if (inCode) {
            height += codeLine;
        } else if (line.isEmpty()) {
            // A blank line adds no height itself, only a block gap before the next prose line.
            afterBlank = true;
        } else {
            height += wrappedLines(line.size(), width) * proseLine + (afterBlank ? blockGap : 0);
            afterBlank = false;
        }
        if (end == text.size())
            break;
    }
    return height;
}

int tilesHeight(const QList<UserMessageAttachment> &attachments, int width)
{
    int x = 0;
    int lineHeight = 0;
    int height = 0;
    for (const UserMessageAttachment &attachment : attachments) {
        const QSize tile = attachment.isImage() ? MessageAttachmentTile::placeholderBox
                                                : QSize(MessageAttachmentTile::fileMaxWidth, 40);
        // A tile wraps only when it is not first on its row, so a tile wider than the content
        // still takes a row alone.
        if (x > 0 && x + tile.width() > width) {
            height += lineHeight + tileSpacing;
            x = 0;
            lineHeight = 0;
        }
        x += tile.width() + tileSpacing;
        lineHeight = std::max(lineHeight, tile.height());
    }
    return height + lineHeight;
}

} // namespace

int estimateMessageHeight(const ChatMessage &message, bool showActions, int listWidth)
{
    // Content width is the smaller of the list's share and the list minus both margins, less
    // padding, and never below 1.
    const int content = std::max(1,
        std::min(int(listWidth * MessageBubble::widthShare), listWidth - 2 * MessageBubble::marginX)
            - 2 * MessageBubble::paddingX);
    const int chrome = 2 * MessageBubble::marginY + 2 * MessageBubble::paddingY;
    if (message.role == u"user") {
        const ParsedUserMessage parsed = UserMessageContent::parse(message.content);
        // Content that parses to neither text nor attachments is measured as raw text.
        qreal body = parsed.text.isEmpty() && parsed.attachments.isEmpty()
            ? wrappedLines(message.content.size(), content) * userLine
            : 0;
        if (!parsed.text.isEmpty())
            body += wrappedLines(parsed.text.size(), content) * userLine;
        if (!parsed.attachments.isEmpty())
            body += (parsed.text.isEmpty() ? 0 : 10) + tilesHeight(parsed.attachments, content);
        return chrome + int(std::ceil(body));
    }
    const int actions = showActions && !message.isStreaming ? MessageBubble::actionsGap + SquareIconButton::side : 0;
    // About one line of small text.
    const int endMark = !message.isStreaming && message.end != ReplyEnd::finished ? MessageBubble::endMarkGap + 18 : 0;
    const QStringView trimmed = QStringView(message.content).trimmed();
    // The cheap brace test runs before the full generated-image check.
    if (trimmed.startsWith(u'{') && GeneratedImageContent::isGeneratedImage(message.content)) {
        const int side = std::min({ content, MessageBubble::imageLimit(listWidth), 512 });
        return chrome + side + endMark + actions;
    }
    if (trimmed.isEmpty()) {
        if (message.isStreaming)
            return chrome + TypingIndicator::rowHeight;
        // A finished empty reply with no end mark takes no height.
        return endMark ? chrome + endMark + actions : 0;
    }
    return chrome + int(std::ceil(markdownHeight(trimmed, content))) + endMark + actions;
}

} // namespace zelko
