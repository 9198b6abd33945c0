/*
 * Builds a clickable, focusable card for one support ticket: a bold, word-wrapped subject beside a
 * status pill, and below them the formatted update date when there is one. A left-button release
 * inside the card emits opened with the ticket's id, and so do Return, Enter or Space while the
 * card has focus. The card keeps its own copy of the ticket for that signal and for ticket().
 */
#include "screens/support/support_ticket_card.h"

#include "core/theme/zelko_theme.h"
#include "screens/support/support_date_format.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace zelko {

SupportTicketCard::SupportTicketCard(const SupportTicket &ticket, const QString &languageCode, QWidget *parent)
    : QFrame(parent)
    , _ticket(ticket)
{
    setObjectName(QStringLiteral("supportTicketCard"));
    setProperty("supportRole", "ticket");
    setCursor(Qt::PointingHandCursor);
    // StrongFocus lets both Tab and a click give the card the keyboard, and keyPressEvent needs
    // that to open it.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(ticket.subject);

    auto *subject = new QLabel(ticket.subject);
    subject->setObjectName(QStringLiteral("supportTicketSubject"));
    QFont bold = ZelkoTheme::font(TextStyle::bodyMedium);
    bold.setWeight(QFont::Bold);
    subject->setFont(bold);
    subject->setWordWrap(true);
    auto *status = new QLabel(ticket.displayStatus(languageCode));
    status->setObjectName(QStringLiteral("supportTicketStatus"));
    status->setProperty("supportRole", "pill");
    status->setFont(ZelkoTheme::font(TextStyle::bodySmall));
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    // Only the subject stretches, so a long subject wraps and the pill stays at its natural width
    // at the top.
    top->addWidget(subject, 1);
    top->addWidget(status, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(4);
    layout->addLayout(top);
    const QString updated = formatSupportDate(ticket.updatedAt, languageCode);
    // An empty formatted date adds no row, so the card then holds only the subject line.
    if (!updated.isEmpty()) {
        auto *date = new QLabel(updated);
        date->setObjectName(QStringLiteral("supportTicketDate"));
        date->setProperty("supportTone", "muted");
        date->setFont(ZelkoTheme::font(TextStyle::bodySmall));
        layout->addWidget(date);
    }
}

void SupportTicketCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must land inside rect(), so a press dragged off the card and released outside
    // does not open it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT opened(_ticket.id);
    QFrame::mouseReleaseEvent(event);
}

void SupportTicketCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT opened(_ticket.id);
        // Returning without calling the base consumes these keys, so they do not reach the parent
        // widget.
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace zelko
