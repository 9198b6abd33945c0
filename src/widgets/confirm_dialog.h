#pragma once

#include "widgets/modal_card.h"

#include <optional>

class QLabel;
class QPushButton;

namespace zelko {

// A question with two buttons. The answer is yes for the confirm button, no for the cancel button,
// and nothing when the dialog is dismissed.
class ConfirmDialog : public ModalCard
{
    Q_OBJECT

public:
    ConfirmDialog(QWidget *anchor, const QString &title, const QString &message, const QString &cancelLabel,
        const QString &confirmLabel);

    QLabel *messageLabel() const { return _message; }
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *confirmButton() const { return _confirm; }

    static QCoro::Task<std::optional<bool>> ask(
        QWidget *anchor, QString title, QString message, QString cancelLabel, QString confirmLabel);

private:
    QLabel *_message;
    QPushButton *_cancel;
    QPushButton *_confirm;
};

} // namespace zelko
