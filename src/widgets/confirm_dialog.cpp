/*
 * Builds a card with a wrapping message and two buttons, then turns how it ends into a three-way
 * answer. Cancel ends the dialog with a result code of its own, and confirm accepts. ask awaits
 * ModalCard::run and maps Accepted to true and that code to false. Any other result, such as a
 * dismissal, gives no value.
 */
#include "widgets/confirm_dialog.h"

#include "core/theme/theme_style_sheet.h"
#include "core/theme/zelko_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelko {

namespace {

// Cancel closes with a result of its own, so that a dismissal (Rejected) stays apart from a "no".
constexpr int answeredNo = 2;

} // namespace

ConfirmDialog::ConfirmDialog(QWidget *anchor, const QString &title, const QString &message, const QString &cancelLabel,
    const QString &confirmLabel)
    : ModalCard(anchor, title, 420)
    , _message(new QLabel(message))
    , _cancel(new QPushButton(cancelLabel))
    , _confirm(new QPushButton(confirmLabel))
{
    _message->setObjectName(QStringLiteral("dialogMessage"));
    _message->setWordWrap(true);
    _message->setFont(ZelkoTheme::font(TextStyle::bodyMedium));
    _cancel->setObjectName(QStringLiteral("dialogCancel"));
    _cancel->setProperty(ButtonVariant::property, ButtonVariant::text);
    _confirm->setObjectName(QStringLiteral("dialogConfirm"));
    for (QPushButton *button : { _cancel, _confirm }) {
        // Neither button becomes the dialog's default when it takes focus, so Enter does not
        // answer through an auto-default button.
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
    }
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    buttons->addWidget(_confirm);
    contentLayout()->setSpacing(16);
    contentLayout()->addWidget(_message);
    contentLayout()->addLayout(buttons);
    connect(_cancel, &QPushButton::clicked, this, [this] { done(answeredNo); });
    connect(_confirm, &QPushButton::clicked, this, &QDialog::accept);
}

QCoro::Task<std::optional<bool>> ConfirmDialog::ask(
    QWidget *anchor, QString title, QString message, QString cancelLabel, QString confirmLabel)
{
    ModalCard *dialog = new ConfirmDialog(anchor, title, message, cancelLabel, confirmLabel);
    const int result = co_await ModalCard::run(dialog);
    if (result == QDialog::Accepted)
        co_return true;
    // answeredNo is 2, distinct from Rejected (0) and Accepted (1), so a "no" is never confused
    // with closing the card some other way.
    if (result == answeredNo)
        co_return false;
    co_return std::nullopt;
}

} // namespace zelko
