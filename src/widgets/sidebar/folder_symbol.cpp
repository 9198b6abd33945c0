/*
 * Maps a folder's icon key to the symbol drawn beside its name, through a table built once on
 * first use.
 */
#include "widgets/sidebar/folder_symbol.h"

#include <QHash>

namespace zelko {

ZelkoIconKind folderSymbol(const QString &iconKey)
{
    static const QHash<QString, ZelkoIconKind> symbols {
        { QStringLiteral("folder-open"), ZelkoIconKind::folderOpen },
        { QStringLiteral("inbox"), ZelkoIconKind::inbox },
        { QStringLiteral("chat"), ZelkoIconKind::chatBubble },
        { QStringLiteral("briefcase"), ZelkoIconKind::briefcase },
        { QStringLiteral("star"), ZelkoIconKind::star },
        { QStringLiteral("target"), ZelkoIconKind::trackChanges },
        { QStringLiteral("book"), ZelkoIconKind::book },
        { QStringLiteral("bulb"), ZelkoIconKind::lightbulb },
        { QStringLiteral("note"), ZelkoIconKind::stickyNote },
        { QStringLiteral("palette"), ZelkoIconKind::palette },
        { QStringLiteral("gear"), ZelkoIconKind::gear },
    };
    // The lookup is exact and case-sensitive, so any key outside the table, such as "Star", gives
    // the closed folder.
    return symbols.value(iconKey, ZelkoIconKind::folder);
}

} // namespace zelko
