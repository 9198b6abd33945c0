#pragma once

#include "widgets/modal_card.h"

#include <QStringList>

#include <optional>

class QAbstractButton;

namespace zelko {

// A titled list of choices, one row each; choosing a row answers with its position. Dismissing it
// answers nothing.
class ChoiceDialog : public ModalCard
{
    Q_OBJECT

public:
    ChoiceDialog(QWidget *anchor, const QString &title, const QStringList &choices);

    QList<QAbstractButton *> choiceButtons() const { return _choices; }

    static QCoro::Task<std::optional<int>> ask(QWidget *anchor, QString title, QStringList choices);

private:
    QList<QAbstractButton *> _choices;
};

} // namespace zelko
