#pragma once

#include "core/icons/icon_tint.h"

#include <QByteArray>
#include <QIcon>
#include <QImage>

#include <span>

namespace zelko {

enum class ZelkoIconKind
{
    // The application's own set.
    newChat,
    search,
    folder,
    close,
    support,
    settings,
    help,
    plans,
    store,
    logout,
    menuDots,
    internet,
    deepAnalysis,
    programming,
    attach,
    send,
    copy,
    download,
    regenerate,
    // Outlined symbols of the screens, drawn in the same 24-unit line style.
    construction,
    refresh,
    systemUpdate,
    campaign,
    menu,
    add,
    edit,
    trash,
    upload,
    folderOpen,
    inbox,
    chatBubble,
    briefcase,
    star,
    trackChanges,
    book,
    lightbulb,
    stickyNote,
    palette,
    gear,
    chevronLeft,
    chevronRight,
    chevronUp,
    chevronDown,
    arrowLeft,
    arrowRight,
    lightMode,
    darkMode,
    image,
    brokenImage,
    pdf,
    file,
    check,
    error,
    warning,
    info,
    stop,
};

// Every drawing is a short SVG document; painting renders it scaled to fit a square, centred, and
// replaces the colour of every painted pixel by one colour while keeping its coverage.
class ZelkoIcons
{
public:
    static std::span<const ZelkoIconKind> allKinds();
    static QByteArray svg(ZelkoIconKind kind);

    // The drawing in a square of `size` logical pixels, rendered at `devicePixelRatio`.
    static QImage render(ZelkoIconKind kind, qreal size, const QColor &color, qreal devicePixelRatio);

    // An icon for buttons and menus, painted sharp at any size and scale; a theme-role tint follows
    // theme changes, and the disabled mode is painted in the theme's disabled colour.
    static QIcon icon(ZelkoIconKind kind, const IconTint &tint);
};

} // namespace zelko
