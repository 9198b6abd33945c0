/*
 * Watches the app state's change signal and acts only on the step from sending to not sending. It
 * then reads the last message and, if it is a finished assistant reply, builds a status line for
 * how it ended followed by the start of its cleaned text. That line goes to assistive technology
 * through this zero-size widget's accessible name and two accessibility events.
 */
#include "screens/home/reply_announcer.h"

#include "core/content/app_strings.h"
#include "core/text/assistant_content_sanitizer.h"
#include "core/text/generated_image_content.h"
#include "providers/app_state.h"

#include <QAccessible>

namespace zelko {

ReplyAnnouncer::ReplyAnnouncer(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _wasSending(state.isSending())
{
    setObjectName(QStringLiteral("replyAnnouncer"));
    setFixedSize(0, 0);
    setFocusPolicy(Qt::NoFocus);
    connect(&_state, &AppState::changed, this, &ReplyAnnouncer::_onStateChanged);
}

void ReplyAnnouncer::_onStateChanged()
{
    const bool sending = _state.isSending();
    // std::exchange stores the new flag and returns the old one. Only a true-to-false step gets
    // past, so repeated signals while idle return here.
    if (!std::exchange(_wasSending, sending) || sending)
        return;
    const MessageList messages = _state.messages();
    if (messages->isEmpty() || messages->last().role != u"assistant" || messages->last().isStreaming)
        return;
    const ChatMessage &reply = messages->last();
    const QString language = _state.languageCode();
    QString status = AppStrings::replyFinishedAnnouncement(language);
    if (reply.end == ReplyEnd::stopped)
        status = AppStrings::replyStopped(language);
    else if (reply.end == ReplyEnd::cut)
        status = AppStrings::replyCut(language);
    // An image reply adds no text, so only the status is spoken. The text is cut to
    // spokenTextLimit before simplified() collapses whitespace, so it may end up shorter than the
    // limit.
    const QString text = GeneratedImageContent::isGeneratedImage(reply.content)
        ? QString()
        : AssistantContentSanitizer::sanitize(reply.content).left(spokenTextLimit).simplified();
    _announce(text.isEmpty() ? status : status + QStringLiteral(": ") + text);
}

void ReplyAnnouncer::_announce(const QString &text)
{
    _last = text;
    // The name is set before both events so that a reader asking for it on either event gets the
    // new text.
    setAccessibleName(text);
    // Screen readers read an alert out as it comes, wherever the keyboard is.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

} // namespace zelko
