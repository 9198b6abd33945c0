/*
 * Builds the keyboard-shortcut list shown in a ModalCard. shortcutRows pairs key texts with action
 * strings in the given language. The constructor puts each row into a two-column grid, with keys
 * in column 0 from keyLabel and a wrapping action label in column 1, then appends the close
 * button. show() creates the dialog and awaits ModalCard::run, and closing through done()
 * schedules the dialog's deletion.
 */
#include "widgets/shortcuts_dialog.h"

#include "core/content/app_strings.h"
#include "core/theme/zelko_theme.h"

#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelko {

namespace {

// One grid row: one or more alternative keys shown together, and the action they trigger.
struct ShortcutRow
{
    QStringList keys;
    QString action;
};

// As the keys are labelled, in both languages: the toolkit's native text would translate "Ctrl" and
// "Return" into the interface language.
QString keyText(const QKeySequence &sequence)
{
    // PortableText names keys in English whatever the locale, and "Return" becomes "Enter":
    // Shift+Return reads "Shift+Enter".
    return sequence.toString(QKeySequence::PortableText).replace(QStringLiteral("Return"), QStringLiteral("Enter"));
}

QList<ShortcutRow> shortcutRows(const QString &language)
{
    const QString enter = keyText(QKeySequence(Qt::Key_Return));
    // Rows appear in this order. The arrow keys are written as literal arrows rather than taken
    // from a key sequence.
    return {
        { { enter }, AppStrings::shortcutSend(language) },
        { { keyText(QKeySequence(Qt::SHIFT | Qt::Key_Return)) }, AppStrings::shortcutNewLine(language) },
        { { keyText(QKeySequence(Qt::CTRL | Qt::Key_N)) }, AppStrings::shortcutNewChat(language) },
        { { keyText(QKeySequence(Qt::CTRL | Qt::Key_K)) }, AppStrings::shortcutFindConversation(language) },
        { { keyText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)) }, AppStrings::shortcutCopyLastReply(language) },
        { { keyText(QKeySequence(Qt::Key_Escape)) }, AppStrings::shortcutStopReply(language) },
        { { keyText(QKeySequence(Qt::Key_PageUp)), keyText(QKeySequence(Qt::Key_PageDown)) },
            AppStrings::shortcutScrollPage(language) },
        { { keyText(QKeySequence(Qt::CTRL | Qt::Key_Home)), keyText(QKeySequence(Qt::CTRL | Qt::Key_End)) },
            AppStrings::shortcutScrollEnds(language) },
        { { QStringLiteral("↑"), QStringLiteral("↓") }, AppStrings::shortcutWalkMessages(language) },
        { { keyText(QKeySequence(Qt::CTRL | Qt::Key_Slash)), keyText(QKeySequence(Qt::Key_F1)) },
            AppStrings::shortcutShowList(language) },
    };
}

QLabel *keyLabel(const QStringList &keys)
{
    // Keys read left to right whatever the interface's direction; the isolate keeps "Ctrl+N" whole in
    // a right-to-left row.
    auto *label = new QLabel(QChar(0x2066) + keys.join(QStringLiteral("  ·  ")) + QChar(0x2069));
    label->setObjectName(QStringLiteral("shortcutKeys"));
    QFont font = ZelkoTheme::font(TextStyle::bodyMedium);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

} // namespace

ShortcutsDialog::ShortcutsDialog(QWidget *anchor, const QString &languageCode)
    : ModalCard(anchor, AppStrings::shortcutsTitle(languageCode), maxWidth)
{
    setObjectName(QStringLiteral("shortcutsDialog"));
    // This replaces the anchor's direction set by ModalCard: English is left-to-right and every
    // other language is right-to-left.
    setLayoutDirection(AppStrings::isEn(languageCode) ? Qt::LeftToRight : Qt::RightToLeft);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 4, 0, 8);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(10);
    int row = 0;
    for (const ShortcutRow &shortcut : shortcutRows(languageCode)) {
        grid->addWidget(keyLabel(shortcut.keys), row, 0);
        auto *action = new QLabel(shortcut.action);
        action->setObjectName(QStringLiteral("shortcutAction"));
        action->setFont(ZelkoTheme::font(TextStyle::bodyMedium));
        action->setWordWrap(true);
        grid->addWidget(action, row, 1);
        ++row;
    }
    // Column 1 takes the spare width, so actions wrap while the keys keep their natural width.
    grid->setColumnStretch(1, 1);

    contentLayout()->addLayout(grid);
    // Added after the grid, so the button sits below the list.
    _close = addCloseButton(AppStrings::commonClose(languageCode), "shortcutsClose");
}

QCoro::Task<void> ShortcutsDialog::show(QWidget *where, QString languageCode)
{
    // The language is taken by value so it lives in the coroutine frame across the suspension.
    ModalCard *dialog = new ShortcutsDialog(where, languageCode);
    co_await ModalCard::run(dialog);
}

} // namespace zelko
