/*
 * Shows one support ticket: its subject, an info line, the message bubbles, and then either a
 * waiting notice or a reply form. `setState` rebuilds the view on each call. It deletes the old
 * bubbles, creates one per message, and chooses the notice or the form from the ticket's flags.
 * Without a detail, the texts come from a default ticket and neither the notice nor the form
 * shows. The send button is forwarded as `replyRequested`, and `submitting` only disables it.
 */
#include "screens/support/support_detail_view.h"

#include "core/content/app_strings.h"
#include "core/theme/zelko_theme.h"
#include "screens/support/support_date_format.h"
#include "screens/support/support_list_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelko {

namespace {

bool writtenBySupport(const SupportMessage &message)
{
    // Only "admin" and "system" authors count as support; every other author type is labelled as
    // the user.
    return message.authorType == u"admin" || message.authorType == u"system";
}

QWidget *messageBubble(const SupportMessage &message, const QString &languageCode)
{
    const bool support = writtenBySupport(message);
    auto *bubble = new QFrame;
    bubble->setObjectName(QStringLiteral("supportMessageBubble"));
    // The role property lets the style sheet tell support messages from the user's own.
    bubble->setProperty("supportRole", support ? "adminMessage" : "userMessage");
    auto *author
        = new QLabel(support ? AppStrings::pick(languageCode, QStringLiteral("Support"), QStringLiteral("پشتیبانی"))
                             : AppStrings::pick(languageCode, QStringLiteral("You"), QStringLiteral("شما")));
    author->setObjectName(QStringLiteral("supportMessageAuthor"));
    QFont bold = ZelkoTheme::font(TextStyle::bodySmall);
    bold.setWeight(QFont::Bold);
    author->setFont(bold);
    auto *date = new QLabel(formatSupportDate(message.createdAt, languageCode));
    date->setProperty("supportTone", "muted");
    date->setFont(ZelkoTheme::font(TextStyle::bodySmall));
    auto *head = new QHBoxLayout;
    head->addWidget(author);
    head->addStretch();
    head->addWidget(date);
    auto *body = new QLabel(message.body);
    body->setObjectName(QStringLiteral("supportMessageBody"));
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Plain text keeps any markup in a message body from being interpreted.
    body->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(bubble);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    layout->addLayout(head);
    layout->addWidget(body);
    return bubble;
}

} // namespace

SupportDetailView::SupportDetailView(QWidget *parent)
    : QWidget(parent)
    , _subject(new QLabel)
    , _department(new QLabel)
    , _status(new QLabel)
    , _updated(new QLabel)
    , _messages(new QWidget)
    , _messagesLayout(new QVBoxLayout(_messages))
    , _waiting(nullptr)
    , _waitingText(nullptr)
    , _replyForm(new QWidget)
    , _replyLabel(new QLabel)
    , _reply(new QPlainTextEdit)
    , _send(new QPushButton)
{
    _subject->setObjectName(QStringLiteral("supportDetailSubject"));
    QFont bold = ZelkoTheme::font(TextStyle::titleMedium);
    bold.setWeight(QFont::Bold);
    _subject->setFont(bold);
    _subject->setWordWrap(true);
    _subject->setTextFormat(Qt::PlainText);
    _status->setObjectName(QStringLiteral("supportDetailStatus"));
    _status->setProperty("supportRole", "pill");
    _updated->setObjectName(QStringLiteral("supportDetailDate"));
    auto *info = new QFrame;
    info->setProperty("supportRole", "info");
    auto *infoLayout = new QHBoxLayout(info);
    infoLayout->setContentsMargins(12, 8, 12, 8);
    infoLayout->setSpacing(8);
    for (QWidget *part : { static_cast<QWidget *>(_department), static_cast<QWidget *>(new QLabel(QStringLiteral("·"))),
             static_cast<QWidget *>(_status), static_cast<QWidget *>(new QLabel(QStringLiteral("·"))),
             static_cast<QWidget *>(_updated) }) {
        part->setFont(ZelkoTheme::font(TextStyle::bodySmall));
        infoLayout->addWidget(part);
    }
    infoLayout->addStretch();
    _messagesLayout->setContentsMargins(0, 0, 0, 0);
    _messagesLayout->setSpacing(10);

    // The notice's text is set later by `setState`, through the `QLabel` found inside it here.
    _waiting = supportNotice(QString(), "waiting");
    _waiting->setObjectName(QStringLiteral("supportWaiting"));
    _waitingText = _waiting->findChild<QLabel *>();

    _reply->setObjectName(QStringLiteral("supportReply"));
    _reply->setTabChangesFocus(true);
    const int line = _reply->fontMetrics().lineSpacing();
    _reply->setMinimumHeight(line * 4 + 24);
    _reply->setMaximumHeight(line * 6 + 24);
    _send->setObjectName(QStringLiteral("supportSendReply"));
    _send->setProperty("supportRole", "primary");
    _send->setCursor(Qt::PointingHandCursor);
    auto *formLayout = new QVBoxLayout(_replyForm);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(8);
    formLayout->addWidget(_replyLabel);
    formLayout->addWidget(_reply);
    formLayout->addWidget(_send);
    connect(_send, &QPushButton::clicked, this, &SupportDetailView::replyRequested);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(_subject);
    layout->addWidget(info);
    layout->addWidget(_messages);
    layout->addWidget(_waiting);
    layout->addWidget(_replyForm);
    layout->addStretch();
}

bool SupportDetailView::allowsReply(const SupportTicket &ticket)
{
    // A reply is allowed only on an open ticket that either permits replies or has been answered.
    return !ticket.isClosed() && (ticket.canReply || ticket.isAnswered());
}

bool SupportDetailView::showsWaitingNotice(const SupportTicket &ticket)
{
    // The waiting notice shows exactly when the ticket is open but a reply is not allowed. A
    // closed ticket shows neither the notice nor the form.
    return !ticket.isClosed() && !allowsReply(ticket);
}

void SupportDetailView::setState(const std::optional<SupportTicketDetail> &detail, const QString &departmentName,
    bool submitting, const QString &languageCode)
{
    // Each bubble is deleted along with its layout item, so repeated calls do not pile up old
    // messages.
    while (QLayoutItem *item = _messagesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Without a detail, a default ticket supplies the texts shown.
    const SupportTicket ticket = detail ? detail->ticket : SupportTicket();
    _subject->setText(ticket.subject);
    _department->setText(departmentName);
    _status->setText(ticket.displayStatus(languageCode));
    _updated->setText(formatSupportDate(ticket.updatedAt, languageCode));
    if (detail) {
        for (const SupportMessage &message : detail->messages)
            _messagesLayout->addWidget(messageBubble(message, languageCode));
        // Shown at once, not at the next turn of the event loop, so the view is whole when it returns.
        for (QWidget *bubble : _messages->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            bubble->show();
    }
    _waitingText->setText(AppStrings::supportWaitingReview(languageCode));
    // Both depend on `detail`, so without one the notice and the reply form are both hidden.
    _waiting->setVisible(detail && showsWaitingNotice(ticket));
    _replyForm->setVisible(detail && allowsReply(ticket));
    _replyLabel->setText(AppStrings::supportReply(languageCode));
    _send->setText(AppStrings::supportSendReply(languageCode));
    _send->setEnabled(!submitting);
}

} // namespace zelko
