/*
 * A frameless, window-modal dialog that covers its anchor's window, paints a black scrim over it
 * and centres a themed card frame holding a title and a content layout. An event filter keeps the
 * cover matched to the window's moves and resizes, and resize and show events re-place the card.
 * The dialog ends once, either in done() or in the destructor. Ending means setting _ended,
 * emitting ended, and resuming the coroutine parked in run() after writing the result through
 * _answer into that awaiter.
 */
#include "widgets/modal_card.h"

#include "core/theme/theme_style_sheet.h"
#include "core/theme/zelko_theme.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelko {

namespace {

// The gap kept between the card and the window edges on each side.
constexpr int windowMargin = 24;

QString cardSheet()
{
    // Colours are read from the current theme mode once, at construction. The selector matches
    // only the frame named modalCard.
    const ThemeColors colors = ZelkoTheme::colors(ZelkoTheme::mode());
    return QStringLiteral("QFrame#modalCard { background-color: %1; border: 1px solid %2; border-radius: 18px; }")
        .arg(colors.background.name(), colors.outline.name());
}

} // namespace

ModalCard::ModalCard(QWidget *anchor, const QString &title, int maxCardWidth)
    : QDialog(anchor->window(), Qt::Dialog | Qt::FramelessWindowHint)
    , _window(anchor->window())
    , _card(new QFrame(this))
    , _title(new QLabel(title))
    , _content(new QVBoxLayout)
    , _maxCardWidth(maxCardWidth)
{
    // A translucent background lets the partly transparent scrim from paintEvent show the window
    // beneath.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::WindowModal);
    setLayoutDirection(anchor->layoutDirection());
    setWindowTitle(title);
    _card->setObjectName(QStringLiteral("modalCard"));
    _card->setStyleSheet(cardSheet());
    _title->setObjectName(QStringLiteral("modalCardTitle"));
    QFont titleFont = ZelkoTheme::font(TextStyle::titleMedium);
    titleFont.setWeight(QFont::Bold);
    _title->setFont(titleFont);
    _title->setWordWrap(true);
    auto *layout = new QVBoxLayout(_card);
    layout->setContentsMargins(22, 20, 22, 14);
    layout->setSpacing(14);
    layout->addWidget(_title);
    layout->addLayout(_content, 1);
    // The filter is installed before the first cover, so every later Move or Resize of the window
    // is followed.
    _window->installEventFilter(this);
    _coverWindow();
}

ModalCard::~ModalCard()
{
    // The window is the dialog's parent: it must not run a filter that is half destroyed when it
    // hears of the child's removal.
    if (_window)
        _window->removeEventFilter(this);
    // A dialog destroyed without done() still ends exactly once, as Rejected, and wakes any
    // waiter.
    if (!_ended)
        _end(QDialog::Rejected);
}

void ModalCard::_end(int result)
{
    _ended = true;
    Q_EMIT ended(result);
    // std::exchange clears the handle before resuming, so a later call cannot resume it again. The
    // answer is written before resume so that await_resume returns it.
    if (const std::coroutine_handle<> waiting = std::exchange(_waiting, {})) {
        *_answer = result;
        waiting.resume();
    }
}

QCoro::Task<int> ModalCard::run(ModalCard *dialog)
{
    dialog->open();
    // If the dialog has already ended when it is awaited, await_ready skips suspension and the
    // result stays Rejected.
    Ending ending { dialog, QDialog::Rejected };
    const int result = co_await ending;
    co_return result;
}

void ModalCard::done(int result)
{
    // A repeated done() only forwards to QDialog; it neither ends again nor schedules a second
    // deletion.
    if (_ended) {
        QDialog::done(result);
        return;
    }
    _ended = true;
    // QDialog::done emits finished and accepted or rejected, whose slots may delete the dialog.
    // The guard stops here if they did.
    const QPointer<ModalCard> self(this);
    QDialog::done(result);
    if (!self)
        return;
    // Closed for good: it goes at the next turn of the event loop, not later with its window.
    deleteLater();
    // This runs in the same call as done(), before the deferred deletion, so the waiter has its
    // answer before the dialog is destroyed.
    _end(result);
}

int ModalCard::maxCardHeight() const
{
    // The value has a floor of 120. A 600-high dialog gives 552, and a 100-high one gives 120.
    return qMax(120, height() - 2 * windowMargin);
}

bool ModalCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        _coverWindow();
    return QDialog::eventFilter(watched, event);
}

void ModalCard::_coverWindow()
{
    if (!_window)
        return;
    // As a top-level dialog it is placed in screen coordinates, at the window's global top-left.
    setGeometry(QRect(_window->mapToGlobal(QPoint(0, 0)), _window->size()));
}

void ModalCard::_placeCard()
{
    // With a maximum of 520, an 800-wide dialog gives 520 and a 400-wide one gives 352.
    const int width = qMin(_maxCardWidth, this->width() - 2 * windowMargin);
    _card->setFixedWidth(width);
    // heightForWidth is used when the card's layout supports it, so wrapped text gets the height
    // it needs at the real width.
    const int natural = _card->hasHeightForWidth() ? _card->heightForWidth(width) : _card->sizeHint().height();
    const int height = _fillsHeight ? maxCardHeight() : qMin(natural, maxCardHeight());
    _card->setFixedHeight(height);
    _card->move((this->width() - width) / 2, (this->height() - height) / 2);
}

void ModalCard::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    _placeCard();
}

void ModalCard::showEvent(QShowEvent *event)
{
    _coverWindow();
    _placeCard();
    QDialog::showEvent(event);
    // The dialog is activated so that keyboard input, including Escape, reaches it.
    activateWindow();
}

void ModalCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor scrim(Qt::black);
    scrim.setAlphaF(float(scrimOpacity));
    painter.fillRect(rect(), scrim);
}

void ModalCard::mousePressEvent(QMouseEvent *event)
{
    // Every press is accepted; only a press outside the card's geometry rejects.
    event->accept();
    if (!_card->geometry().contains(event->position().toPoint()))
        reject();
}

QPushButton *ModalCard::addCloseButton(const QString &label, const char *objectName)
{
    auto *button = new QPushButton(label);
    button->setObjectName(QLatin1String(objectName));
    button->setProperty(ButtonVariant::property, ButtonVariant::text);
    // Without auto-default, focusing the button does not make it the default, so Enter in the
    // content does not close the card.
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(button);
    _content->addLayout(buttons);
    connect(button, &QPushButton::clicked, this, &QDialog::accept);
    return button;
}

} // namespace zelko
