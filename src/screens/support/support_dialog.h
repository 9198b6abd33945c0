#pragma once

#include "models/support_ticket_detail.h"
#include "models/support_tickets_overview.h"
#include "services/support_service.h"

#include <QWidget>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace zelko {

class AppState;
class SupportCreateView;
class SupportDetailView;
class SupportListView;

// Support tickets in a modal card over a dimmed screen: the list by department, the form of a new
// ticket, and one ticket with its messages. It talks to the service through a client of its own, made
// when it opens, and keeps nothing once closed. While a request runs, a layer covers the card.
class SupportDialog : public QWidget
{
    Q_OBJECT

public:
    enum class View
    {
        list,
        create,
        detail
    };

    static constexpr int cardMaxWidth = 640;

    explicit SupportDialog(AppState &state, QWidget *parent = nullptr);
    ~SupportDialog() override;

    // Opens the dialog over the window of `from`; it deletes itself when closed.
    static SupportDialog *show(AppState &state, QWidget *from);

    View view() const { return _view; }
    bool isLoading() const { return _isLoading; }
    bool isSubmitting() const { return _isSubmitting; }
    const std::optional<QString> &error() const { return _error; }
    const std::optional<SupportTicketsOverview> &overview() const { return _overview; }
    const std::optional<SupportTicketDetail> &detail() const { return _detail; }
    QString selectedDepartment() const { return _selectedDepartment; }

    QFrame *card() const { return _card; }
    QLabel *title() const { return _title; }
    QPushButton *newTicketButton() const { return _newTicket; }
    QToolButton *closeButton() const { return _close; }
    QWidget *busyLayer() const { return _busyLayer; }
    SupportListView *listView() const { return _listView; }
    SupportCreateView *createView() const { return _createView; }
    SupportDetailView *detailView() const { return _detailView; }

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<void> _loadTickets();
    QCoro::Task<void> _openTicketDetail(QString ticketId);
    void _setView();
    QCoro::Task<void> _submitTicket();
    QCoro::Task<void> _submitReply();
    void _showMessage(const QString &text);
    QString _failureText(std::exception_ptr failure) const;
    QString _lang() const;
    void _render();
    void _place();

    AppState &_state;
    std::unique_ptr<SupportService> _service;
    View _view = View::list;
    bool _isLoading = true;
    bool _isSubmitting = false;
    std::optional<QString> _error;
    std::optional<SupportTicketsOverview> _overview;
    std::optional<SupportTicketDetail> _detail;
    QString _selectedDepartment = QStringLiteral("sales_finance");

    QFrame *_card;
    QLabel *_title;
    QLabel *_lead;
    QPushButton *_newTicket;
    QToolButton *_close;
    QScrollArea *_scroll;
    QStackedWidget *_views;
    SupportListView *_listView;
    SupportCreateView *_createView;
    SupportDetailView *_detailView;
    QWidget *_busyLayer;
};

} // namespace zelko
