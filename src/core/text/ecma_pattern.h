#pragma once

#include <QString>
#include <QStringView>

namespace zelko {

// Rewrites an ECMAScript pattern into the PCRE2 pattern that matches the same way (see
// EcmaRegex for what changes and what differences remain). Syntax errors are carried over, so
// that PCRE2 refuses a broken pattern.
class EcmaPattern
{
public:
    // With `ignoreCase`, the pattern is meant for PCRE2's caseless mode.
    static QString toPcre(QStringView pattern, bool ignoreCase);
};

} // namespace zelko
