#pragma once

#include <QStringView>

namespace zelko {

// How many UTF-16 units two texts share at their start. A streamed reply is compared with the one
// before on every update, so whole stretches are compared many units at a time rather than unit by
// unit.
qsizetype sharedPrefixLength(QStringView a, QStringView b);

} // namespace zelko
