/*
 * Builds the sidebar's two fixed colour sets. current() picks one from the theme mode at call
 * time, and painters call it on each paint, so a theme switch shows on the next repaint.
 */
#include "widgets/sidebar/sidebar_palette.h"

namespace zelko {

namespace {

// Translucent white overlays the dark background without fixing its shade.
QColor white(qreal alpha)
{
    QColor color(Qt::white);
    // Alpha 0.06 is about 15 of 255.
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

SidebarPalette SidebarPalette::of(ThemeMode mode)
{
    // Any mode other than dark takes the light set.
    if (mode == ThemeMode::dark) {
        return {
            .background = QColor(0x17, 0x17, 0x17),
            .primaryText = QColor(0xEC, 0xEC, 0xEC),
            .secondaryText = QColor(0xB4, 0xB4, 0xB4),
            .icon = QColor(0xEC, 0xEC, 0xEC),
            .highlight = white(0.06),
            .searchOpen = Qt::transparent,
            .hover = white(0.06),
            .border = white(0.10),
            .fieldFill = white(0.05),
            .panelFill = QColor(0x21, 0x21, 0x21),
            .menuBackground = QColor(0x1E, 0x29, 0x3B),
            .menuText = QColor(0xEC, 0xEC, 0xEC),
            .optionsActive = QColor(0x64, 0x74, 0x8B),
            .optionsIdle = QColor(0x94, 0xA3, 0xB8),
            .dark = true,
        };
    }
    return {
        .background = QColor(0xF9, 0xF9, 0xF9),
        .primaryText = QColor(0x0D, 0x0D, 0x0D),
        .secondaryText = QColor(0x67, 0x67, 0x67),
        .icon = QColor(Qt::black),
        .highlight = QColor(0xEC, 0xEC, 0xEC),
        .searchOpen = QColor(0xEC, 0xEC, 0xEC),
        .hover = QColor(0xEC, 0xEC, 0xEC),
        .border = QColor(0xE5, 0xE5, 0xE5),
        .fieldFill = QColor(Qt::white),
        .panelFill = QColor(Qt::white),
        .menuBackground = QColor(Qt::white),
        .menuText = QColor(0x0D, 0x0D, 0x0D),
        .optionsActive = QColor(0x64, 0x74, 0x8B),
        .optionsIdle = QColor(0x94, 0xA3, 0xB8),
        .dark = false,
    };
}

SidebarPalette SidebarPalette::current()
{
    // Reads the mode on every call; nothing is cached.
    return of(ZelkoTheme::mode());
}

} // namespace zelko
