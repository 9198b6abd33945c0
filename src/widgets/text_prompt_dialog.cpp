/*
 * Builds a modal card holding one line edit and a cancel and a confirm button. The static ask
 * shows it through ModalCard::run and returns the trimmed text only when the card is accepted.
 */
#include "widgets/text_prompt_dialog.h"

#include "core/theme/theme_style_sheet.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelko {

namespace {

// Clearing autoDefault and default keeps Enter in the field from pressing any button. Unfilled
// buttons get the text variant property for the style sheet.
QPushButton *dialogButton(const QString &text, bool filled)
{
    auto *button = new QPushButton(text);
    if (!filled)
        button->setProperty(ButtonVariant::property, ButtonVariant::text);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

TextPromptDialog::TextPromptDialog(QWidget *anchor, const QString &title, const QString &text, const QString &hint,
    const QString &cancelLabel, const QString &confirmLabel)
    : ModalCard(anchor, title, 400)
    , _field(new QLineEdit(text))
    , _cancel(dialogButton(cancelLabel, false))
    , _confirm(dialogButton(confirmLabel, true))
{
    _field->setObjectName(QStringLiteral("dialogField"));
    _field->setPlaceholderText(hint);
    _field->setAccessibleName(hint);
    _cancel->setObjectName(QStringLiteral("dialogCancel"));
    _confirm->setObjectName(QStringLiteral("dialogConfirm"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    buttons->addWidget(_confirm);
    contentLayout()->setSpacing(16);
    contentLayout()->addWidget(_field);
    contentLayout()->addLayout(buttons);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_confirm, &QPushButton::clicked, this, &QDialog::accept);
}

void TextPromptDialog::showEvent(QShowEvent *event)
{
    ModalCard::showEvent(event);
    // On each show the keyboard goes to the field and the cursor to its end with nothing selected,
    // so preset text can be extended directly.
    _field->setFocus(Qt::OtherFocusReason);
    _field->end(false);
}

QCoro::Task<std::optional<QString>> TextPromptDialog::ask(
    QWidget *anchor, QString title, QString text, QString hint, QString cancelLabel, QString confirmLabel)
{
    QPointer<TextPromptDialog> dialog = new TextPromptDialog(anchor, title, text, hint, cancelLabel, confirmLabel);
    // Read before the dialog goes: it is deleted once closed.
    QString answer;
    // The handler fills the local, which the coroutine frame keeps alive across the await, while
    // the field still exists.
    connect(dialog, &QDialog::accepted, dialog, [&answer, dialog] { answer = dialog->field()->text(); });
    ModalCard *card = dialog.data();
    const int result = co_await ModalCard::run(card);
    // Any result other than Accepted gives no answer. Trimming turns "  a " into "a" and
    // whitespace alone into an empty string.
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return answer.trimmed();
}

} // namespace zelko
