#pragma once

#include "core/theme/zelko_theme.h"

#include <QColor>
#include <QString>

namespace zelko {

// The support dialog's colours in the light or the dark theme. Support's messages and the status pill
// carry the accent; notices that ask the user to wait are tinted; primary buttons are filled with the
// accent and drawn faded while disabled.
struct SupportDialogTheme
{
    QColor background;
    QColor border;
    QColor text;
    QColor muted;
    QColor accent;
    QColor onAccent;
    QColor adminMessageBg;
    QColor userMessageBg;
    QColor waitingBg;
    QColor infoBg;
    QColor groupBg;

    static SupportDialogTheme of(ThemeMode mode);

    // The dialog's style sheet, built from these colours.
    QString styleSheet() const;
};

} // namespace zelko
