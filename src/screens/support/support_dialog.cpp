/*
 * Runs the support dialog. The constructor builds the card, its header and a stack of three views,
 * wires their signals, and starts loading the ticket overview. Each change of state sets the
 * class's flags and optionals and then calls _render, which pushes them into the header and the
 * current view. _render also shows the busy layer while _isLoading or _isSubmitting is set.
 * Requests are coroutines: they mark the dialog busy, await the service, and after each await
 * check through a QPointer that the dialog still exists before touching it.
 */
#include "screens/support/support_dialog.h"

#include "core/api/api_exception.h"
#include "core/content/app_strings.h"
#include "core/icons/zelko_icons.h"
#include "core/theme/progress_spinner.h"
#include "core/theme/theme_style_sheet.h"
#include "providers/app_state.h"
#include "screens/support/support_create_view.h"
#include "screens/support/support_detail_view.h"
#include "screens/support/support_dialog_theme.h"
#include "screens/support/support_list_view.h"
#include "widgets/snack_bar.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelko {

namespace {

// The card is never taller than this; when the window is smaller, windowMargin keeps a gap on
// every side instead.
constexpr int cardMaxHeight = 760;
constexpr int windowMargin = 12;

} // namespace

// Children made without a parent are reparented when they are put into a layout, the scroll area
// or the stack. _busyLayer is parented to _card directly and is not in any layout, so only _place
// sizes it.
SupportDialog::SupportDialog(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _service(std::make_unique<SupportService>())
    , _card(new QFrame(this))
    , _title(new QLabel)
    , _lead(new QLabel)
    , _newTicket(new QPushButton)
    , _close(new QToolButton)
    , _scroll(new QScrollArea)
    , _views(new QStackedWidget)
    , _listView(new SupportListView)
    , _createView(new SupportCreateView)
    , _detailView(new SupportDetailView)
    , _busyLayer(new QWidget(_card))
{
    // Without focus the dialog would never get the Escape press that keyPressEvent turns into a
    // close.
    setFocusPolicy(Qt::StrongFocus);
    _card->setObjectName(QStringLiteral("supportCard"));
    // The object names and the supportTone/supportRole properties set below are the selectors that
    // SupportDialogTheme::styleSheet matches, such as QFrame#supportCard.
    _card->setStyleSheet(SupportDialogTheme::of(_state.themeMode()).styleSheet());

    _title->setObjectName(QStringLiteral("supportTitle"));
    _title->setFont(ZelkoTheme::font(TextStyle::titleLarge));
    _lead->setObjectName(QStringLiteral("supportLead"));
    _lead->setProperty("supportTone", "muted");
    _lead->setWordWrap(true);
    _newTicket->setObjectName(QStringLiteral("supportNewTicket"));
    _newTicket->setProperty("supportRole", "primary");
    _newTicket->setIcon(ZelkoIcons::icon(ZelkoIconKind::add, Qt::white));
    _newTicket->setCursor(Qt::PointingHandCursor);
    _close->setObjectName(QStringLiteral("supportClose"));
    _close->setProperty(ButtonVariant::property, ButtonVariant::icon);
    _close->setIcon(ZelkoIcons::icon(ZelkoIconKind::close, ThemeColor::text));
    _close->setIconSize(QSize(22, 22));
    _close->setFixedSize(40, 40);
    _close->setCursor(Qt::PointingHandCursor);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(_title);
    titles->addWidget(_lead);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addLayout(titles, 1);
    header->addWidget(_newTicket, 0, Qt::AlignTop);
    header->addWidget(_close, 0, Qt::AlignTop);

    _views->addWidget(_listView);
    _views->addWidget(_createView);
    _views->addWidget(_detailView);
    _scroll->setObjectName(QStringLiteral("supportScroll"));
    _scroll->setProperty(StyleRole::property, StyleRole::page);
    // A resizable widget keeps the stack as wide as the scroll area, so the list view sees the
    // real width when it decides whether the departments sit side by side.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidget(_views);

    auto *layout = new QVBoxLayout(_card);
    layout->setContentsMargins(20, 18, 20, 20);
    layout->setSpacing(16);
    layout->addLayout(header);
    layout->addWidget(_scroll, 1);

    // The layer over the card takes every click while a request runs, the close button's included.
    _busyLayer->setObjectName(QStringLiteral("supportBusy"));
    // A plain QWidget paints a style-sheet background only with this attribute, so the veil would
    // not show without it.
    _busyLayer->setAttribute(Qt::WA_StyledBackground);
    const SupportDialogTheme theme = SupportDialogTheme::of(_state.themeMode());
    QColor veil = theme.background;
    // An alpha of 0.55 becomes about 140 of 255 in the rgba() string built below.
    veil.setAlphaF(0.55f);
    _busyLayer->setStyleSheet(
        QStringLiteral("QWidget#supportBusy { background-color: rgba(%1,%2,%3,%4); border-radius: 20px; }")
            .arg(veil.red())
            .arg(veil.green())
            .arg(veil.blue())
            .arg(veil.alpha()));
    auto *busyLayout = new QVBoxLayout(_busyLayer);
    busyLayout->addWidget(new ProgressSpinner(32, 3), 0, Qt::AlignCenter);

    // The close button only emits. Deleting the dialog is left to the connection made in show, so
    // a dialog built directly stays alive after it closes.
    connect(_close, &QToolButton::clicked, this, &SupportDialog::closeRequested);
    // The new-ticket button opens the create form.
    connect(_newTicket, &QPushButton::clicked, this, &SupportDialog::_setView);
    connect(_listView, &SupportListView::ticketOpened, this, [this](const QString &id) { _openTicketDetail(id); });
    connect(_createView, &SupportCreateView::departmentChosen, this, [this](const QString &department) {
        // An empty choice keeps the department picked before.
        if (!department.isEmpty())
            _selectedDepartment = department;
    });
    connect(_createView, &SupportCreateView::submitRequested, this, [this] { _submitTicket(); });
    connect(_detailView, &SupportDetailView::replyRequested, this, [this] { _submitReply(); });

    // The coroutine runs until its first suspension, and the constructor returns there. _isLoading
    // already starts as true, so the busy layer covers the first frame.
    _loadTickets();
}

SupportDialog::~SupportDialog() = default;

SupportDialog *SupportDialog::show(AppState &state, QWidget *from)
{
    QWidget *window = from->window();
    auto *dialog = new SupportDialog(state, window);
    // The close signal can come from inside one of the dialog's own event handlers, so the dialog
    // is deleted later rather than at once.
    connect(dialog, &SupportDialog::closeRequested, dialog, &QObject::deleteLater);
    // The dialog covers the whole window as a backdrop. Setting the geometry triggers resizeEvent,
    // which centres the card.
    dialog->setGeometry(window->rect());
    dialog->QWidget::show();
    dialog->raise();
    dialog->setFocus(Qt::OtherFocusReason);
    return dialog;
}

QString SupportDialog::_lang() const
{
    return _state.languageCode();
}

void SupportDialog::paintEvent(QPaintEvent *)
{
    // The backdrop is black at int(0.65 * 255) = 165 of 255, since the conversion truncates.
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, int(0.65 * 255)));
}

void SupportDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _place();
}

void SupportDialog::_place()
{
    // For example, in an 800 by 600 window the card is min(640, 776) = 640 wide and min(760, 576)
    // = 576 high, placed at (80, 12).
    const int cardWidth = std::min(cardMaxWidth, width() - 2 * windowMargin);
    const int cardHeight = std::min(cardMaxHeight, height() - 2 * windowMargin);
    _card->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
    // The layer is a child of the card, so the card's own rect in card coordinates covers it
    // exactly.
    _busyLayer->setGeometry(_card->rect());
}

void SupportDialog::mousePressEvent(QMouseEvent *event)
{
    // A press on the backdrop closes the dialog, even while a request runs.
    if (!_card->geometry().contains(event->position().toPoint())) {
        Q_EMIT closeRequested();
        return;
    }
    QWidget::mousePressEvent(event);
}

void SupportDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the dialog even while a request runs; every other key goes to the base class.
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString SupportDialog::_failureText(std::exception_ptr failure) const
{
    try {
        // Rethrowing is how the stored exception's type is found. Service errors carry their own
        // message; anything else gets the generic support error.
        std::rethrow_exception(failure);
    } catch (const ApiException &exception) {
        return exception.message();
    } catch (...) {
        return AppStrings::supportError(_lang());
    }
}

void SupportDialog::_showMessage(const QString &text)
{
    SnackBar::showNotice(this, text);
}

QCoro::Task<void> SupportDialog::_loadTickets()
{
    // The dialog can be closed and deleted while the request is pending, so self is checked after
    // every resume before a member is used.
    const QPointer<SupportDialog> self(this);
    _isLoading = true;
    // A previous failure is cleared so it does not stay on screen while the new load runs.
    _error.reset();
    _render();
    std::exception_ptr failure;
    try {
        SupportTicketsOverview overview = co_await _service->fetchTickets();
        if (!self)
            co_return;
        // After a failure _overview keeps its previous value. The list view shows the error only
        // when no overview was ever loaded.
        _overview = std::move(overview);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        _error = _failureText(failure);
    _isLoading = false;
    _render();
}

QCoro::Task<void> SupportDialog::_openTicketDetail(QString ticketId)
{
    const QPointer<SupportDialog> self(this);
    // The view switches to the detail only if the fetch succeeds. On failure a snack bar appears
    // and the current view stays.
    _isLoading = true;
    _error.reset();
    _render();
    std::exception_ptr failure;
    try {
        SupportTicketDetail detail = co_await _service->fetchTicketDetail(ticketId);
        if (!self)
            co_return;
        _detail = std::move(detail);
        _view = View::detail;
        // This clears text typed for a different ticket before the new one is shown.
        _detailView->reply()->clear();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        _showMessage(_failureText(failure));
    _isLoading = false;
    _render();
}

void SupportDialog::_setView()
{
    _view = View::create;
    _createView->clearInputs();
    // A ticket goes to a department the service offers: sales and finance when it is offered, else the
    // first one that is.
    const QStringList offered = SupportCreateView::offeredDepartments(_overview);
    const QString preferred = QStringLiteral("sales_finance");
    // For example, if only tech_support is offered, it is chosen. An empty list still falls back
    // to sales_finance.
    _selectedDepartment = offered.isEmpty() || offered.contains(preferred) ? preferred : offered.first();
    _render();
    // Focus is set after _render so the subject field is already on the visible page.
    _createView->subject()->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<void> SupportDialog::_submitTicket()
{
    const QString subject = _createView->subject()->text().trimmed();
    const QString message = _createView->message()->toPlainText().trimmed();
    // Blank input is rejected before anything is marked busy or sent.
    if (subject.isEmpty() || message.isEmpty()) {
        _showMessage(AppStrings::supportValidationError(_lang()));
        co_return;
    }
    const QPointer<SupportDialog> self(this);
    // _isSubmitting stays set through the reload below. _loadTickets's own final render therefore
    // keeps the busy layer up until this coroutine ends.
    _isSubmitting = true;
    _render();
    std::exception_ptr failure;
    try {
        co_await _service->createTicket(message, _selectedDepartment, subject);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        _showMessage(_failureText(failure));
    } else {
        // The overview is reloaded before the list is shown, so the new ticket appears in it.
        co_await _loadTickets();
        if (!self)
            co_return;
        _view = View::list;
        // The inputs are cleared only on success; after a failure they keep the text so the user
        // can send again.
        _createView->clearInputs();
        _showMessage(AppStrings::supportCreated(_lang()));
    }
    _isSubmitting = false;
    _render();
}

QCoro::Task<void> SupportDialog::_submitReply()
{
    // Without a loaded detail the id is empty, and the validation message is shown.
    const QString ticketId = _detail ? _detail->ticket.id : QString();
    const QString body = _detailView->reply()->toPlainText().trimmed();
    if (ticketId.isEmpty() || body.isEmpty()) {
        _showMessage(AppStrings::supportValidationError(_lang()));
        co_return;
    }
    const QPointer<SupportDialog> self(this);
    _isSubmitting = true;
    _render();
    std::exception_ptr failure;
    std::optional<SupportTicketDetail> replied;
    try {
        replied = co_await _service->replyToTicket(body, ticketId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        _showMessage(_failureText(failure));
    } else {
        co_await _loadTickets();
        if (!self)
            co_return;
        // The detail returned by the reply call replaces the one on screen, so the new message
        // shows without fetching the ticket again. This runs after the overview reload.
        _detail = std::move(replied);
        _detailView->reply()->clear();
        _showMessage(AppStrings::supportReplied(_lang()));
    }
    _isSubmitting = false;
    _render();
}

void SupportDialog::_render()
{
    const QString language = _lang();
    // Only the language code en is laid out left to right; every other code gets right-to-left.
    setLayoutDirection(language == u"en" ? Qt::LeftToRight : Qt::RightToLeft);
    _title->setText(
        _view == View::create ? AppStrings::supportNewTicket(language) : AppStrings::sidebarSupport(language));
    _lead->setText(AppStrings::supportLead(language));
    _lead->setVisible(_view == View::list);
    _newTicket->setText(AppStrings::supportNewTicket(language));
    _newTicket->setVisible(_view == View::list);
    // New tickets are offered only once an overview is loaded, the overview allows creating one,
    // and no load is running. Otherwise the tooltip explains why the button is blocked.
    const bool canCreate = _overview && _overview->canCreateTicket() && !_isLoading;
    _newTicket->setEnabled(canCreate);
    _newTicket->setToolTip(canCreate ? QString() : AppStrings::supportNewTicketBlocked(language));
    _close->setToolTip(AppStrings::commonClose(language));
    // The icon-only button's accessible name is the same localized text as its tooltip.
    _close->setAccessibleName(_close->toolTip());

    switch (_view) {
    case View::list:
        _listView->setState(_overview, _error, language);
        _views->setCurrentWidget(_listView);
        break;
    case View::create:
        _createView->setState(_overview, _selectedDepartment, _isSubmitting, language);
        _views->setCurrentWidget(_createView);
        break;
    case View::detail: {
        // Without a detail, a default ticket is passed so the department lookup still has values
        // to work on.
        const SupportTicket ticket = _detail ? _detail->ticket : SupportTicket();
        const QString department = ticket.departmentLabel.isEmpty()
            ? supportDepartmentName(_overview, ticket.department, language)
            : ticket.departmentLabel;
        _detailView->setState(_detail, department, _isSubmitting, language);
        _views->setCurrentWidget(_detailView);
        break;
    }
    }
    // The layer is raised on every render so it stays above any widget that the views have just
    // added to the card.
    _busyLayer->setVisible(_isLoading || _isSubmitting);
    _busyLayer->raise();
}

} // namespace zelko
