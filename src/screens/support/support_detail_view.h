#pragma once

#include "models/support_ticket_detail.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace zelko {

// One ticket: subject, department, status and date, its messages in order, and the reply form or, while
// support has not answered, a notice to wait. A closed ticket shows neither.
class SupportDetailView : public QWidget
{
    Q_OBJECT

public:
    explicit SupportDetailView(QWidget *parent = nullptr);

    // Not closed, and either the service allows a reply or the ticket was answered.
    static bool allowsReply(const SupportTicket &ticket);
    static bool showsWaitingNotice(const SupportTicket &ticket);

    void setState(const std::optional<SupportTicketDetail> &detail, const QString &departmentName, bool submitting,
        const QString &languageCode);

    QPlainTextEdit *reply() const { return _reply; }
    QPushButton *sendButton() const { return _send; }
    QWidget *replyForm() const { return _replyForm; }
    QWidget *waitingNotice() const { return _waiting; }
    QWidget *messages() const { return _messages; }
    QLabel *status() const { return _status; }

Q_SIGNALS:
    void replyRequested();

private:
    QLabel *_subject;
    QLabel *_department;
    QLabel *_status;
    QLabel *_updated;
    QWidget *_messages;
    QVBoxLayout *_messagesLayout;
    QWidget *_waiting;
    QLabel *_waitingText;
    QWidget *_replyForm;
    QLabel *_replyLabel;
    QPlainTextEdit *_reply;
    QPushButton *_send;
};

} // namespace zelko
