#pragma once

#include "models/support_ticket.h"

#include <QFrame>

namespace zelko {

// One ticket in the list: its subject, its status and when it last changed. Clicking it, or Enter or
// Space while it has the keyboard, opens the ticket.
class SupportTicketCard : public QFrame
{
    Q_OBJECT

public:
    SupportTicketCard(const SupportTicket &ticket, const QString &languageCode, QWidget *parent = nullptr);

    const SupportTicket &ticket() const { return _ticket; }

Q_SIGNALS:
    void opened(const QString &ticketId);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    SupportTicket _ticket;
};

} // namespace zelko
