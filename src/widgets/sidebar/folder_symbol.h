#pragma once

#include "core/icons/zelko_icons.h"

#include <QString>

namespace zelko {

// The symbol of a folder by its icon key; unknown keys, "folder" among them, give the closed folder.
ZelkoIconKind folderSymbol(const QString &iconKey);

} // namespace zelko
