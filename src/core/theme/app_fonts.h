#pragma once

#include <QString>

namespace zelko {

// The application's typeface. The interface asks for the family "YekanBakh" everywhere; the font shipped
// under that name is Vazirmatn (free, with complete Persian and Latin coverage), registered from the
// compiled-in resources and substituted for the requested family.
class AppFonts
{
public:
    static QString family();
    static QString bundledFamily();

    // Idempotent. Returns whether every bundled weight was registered.
    static bool registerBundled();
};

} // namespace zelko
