/*
 * Small helpers for the tour: the theme's word, typing into fields, and drawing top-level widgets
 * over a window grab.
 */
#include "tour_widgets.h"

#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

namespace zelko::shots {

QString themeWord(ThemeMode mode)
{
    return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

void type(QLineEdit *field, const QString &text)
{
    field->setFocus(Qt::OtherFocusReason);
    field->clear();
    // Clearing and then inserting goes through the editing path, unlike replacing the text
    // outright.
    field->insert(text);
}

void typeText(QPlainTextEdit *field, const QString &text)
{
    field->setFocus(Qt::OtherFocusReason);
    field->moveCursor(QTextCursor::End);
    field->insertPlainText(text);
}

QPixmap composite(QWidget *window, const QList<QWidget *> &over)
{
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    // Offsets are worked out in global coordinates. For example, a dialog at (500,300) over a
    // window at (100,100) is drawn at (400,200).
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    for (QWidget *top : over) {
        // Null or hidden widgets are skipped, so a closed menu adds nothing.
        if (top && top->isVisible())
            painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - origin, top->grab());
    }
    return picture;
}

} // namespace zelko::shots
