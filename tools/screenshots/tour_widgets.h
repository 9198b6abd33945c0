#pragma once

#include "core/theme/zelko_theme.h"
#include "event_waits.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace zelko::shots {

// "light" or "dark", as the account's setting and the shots' names say it.
QString themeWord(ThemeMode mode);

// The child of `parent` named `name`; the tour stops when the screen lacks it.
template <typename T> T *child(QWidget *parent, const char *name)
{
    auto *found = parent ? parent->findChild<T *>(QLatin1String(name)) : nullptr;
    if (!found)
        throw TourFailure(QStringLiteral("the screen has no %1").arg(QLatin1String(name)));
    return found;
}

// Types into a field as the keyboard would: the field's validator and length limit apply.
void type(QLineEdit *field, const QString &text);
// Types at the end of a text box that has the keyboard.
void typeText(QPlainTextEdit *field, const QString &text);
// The window as the screen shows it with `over` (dialogs and menus, top-level widgets of their own)
// drawn where they lie over it.
QPixmap composite(QWidget *window, const QList<QWidget *> &over);

} // namespace zelko::shots
