#pragma once

#include "core/theme/zelko_theme.h"

#include <QColor>

namespace zelko {

// The sidebar's own colours, a light and a dark variant chosen by the theme's brightness.
struct SidebarPalette
{
    QColor background;
    QColor primaryText;
    // Empty states, the plan line, the empty-folder line.
    QColor secondaryText;
    QColor icon;
    // The open conversation's row; the search button while the field is shown.
    QColor highlight;
    // The search button while the field is shown: the highlight in the light variant, nothing in the dark.
    QColor searchOpen;
    // Hover on rows and links; the account row while its panel is open.
    QColor hover;
    QColor border;
    // Fills of the search field and the account panel.
    QColor fieldFill;
    QColor panelFill;
    QColor menuBackground;
    QColor menuText;
    // The options button's dots on the open conversation or an expanded folder, and elsewhere.
    QColor optionsActive;
    QColor optionsIdle;
    // The logo is painted white on the dark variant.
    bool dark = false;

    static SidebarPalette of(ThemeMode mode);
    // The variant of the theme applied last.
    static SidebarPalette current();
};

} // namespace zelko
