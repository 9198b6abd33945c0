#pragma once

#include "widgets/modal_card.h"

class QPushButton;

namespace zelko {

// The list of the chat's keyboard shortcuts in the interface language, over the window: each key
// written as the keyboard shows it (in Latin letters, left to right, in both languages) beside what
// it does, and one button that closes the list.
class ShortcutsDialog : public ModalCard
{
    Q_OBJECT

public:
    static constexpr int maxWidth = 520;

    ShortcutsDialog(QWidget *anchor, const QString &languageCode);

    // Opens the list over the window of `where` and completes when it is closed.
    static QCoro::Task<void> show(QWidget *where, QString languageCode);
    using ModalCard::show;

    QPushButton *closeButton() const { return _close; }

private:
    QPushButton *_close;
};

} // namespace zelko
