#pragma once

#include "widgets/modal_card.h"

#include <optional>

class QLineEdit;
class QPushButton;

namespace zelko {

// Asks for one line of text: a field holding `text` with `hint`, and two buttons. Only the confirm
// button answers; Enter in the field does nothing of its own.
class TextPromptDialog : public ModalCard
{
    Q_OBJECT

public:
    TextPromptDialog(QWidget *anchor, const QString &title, const QString &text, const QString &hint,
        const QString &cancelLabel, const QString &confirmLabel);

    QLineEdit *field() const { return _field; }
    QPushButton *cancelButton() const { return _cancel; }
    QPushButton *confirmButton() const { return _confirm; }

    // The field's text trimmed when confirmed, nothing otherwise.
    static QCoro::Task<std::optional<QString>> ask(
        QWidget *anchor, QString title, QString text, QString hint, QString cancelLabel, QString confirmLabel);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *_field;
    QPushButton *_cancel;
    QPushButton *_confirm;
};

} // namespace zelko
