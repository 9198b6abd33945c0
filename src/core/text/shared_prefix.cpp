#include "core/text/shared_prefix.h"

#include <algorithm>
#include <cstring>

namespace zelko {

qsizetype sharedPrefixLength(QStringView a, QStringView b)
{
    const qsizetype length = std::min(a.size(), b.size());
    if (a.data() == b.data())
        return length;
    // Stretches are compared whole until one differs; the units of that one are then walked.
    constexpr qsizetype stretch = 256;
    qsizetype at = 0;
    while (at + stretch <= length && std::memcmp(a.data() + at, b.data() + at, stretch * sizeof(QChar)) == 0)
        at += stretch;
    const qsizetype end = std::min(length, at + stretch);
    return std::mismatch(a.data() + at, a.data() + end, b.data() + at).first - a.data();
}

} // namespace zelko
