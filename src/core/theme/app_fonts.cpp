/*
 * Registers the bundled Vazirmatn weights from the compiled-in resources once, then maps the
 * requested family onto them by font substitution.
 */
#include "core/theme/app_fonts.h"

#include "core/theme/app_resources.h"

#include <QFont>
#include <QFontDatabase>

namespace zelko {

QString AppFonts::family()
{
    return QStringLiteral("YekanBakh");
}

QString AppFonts::bundledFamily()
{
    return QStringLiteral("Vazirmatn");
}

bool AppFonts::registerBundled()
{
    // The lambda runs once per process, and later calls return its first result.
    static const bool registered = [] {
        ensureAppResources();
        bool all = true;
        for (const auto *weight : { "Regular", "Medium", "SemiBold", "Bold" }) {
            const auto path = QStringLiteral(":/assets/fonts/Vazirmatn-%1.ttf").arg(QLatin1String(weight));
            // The call comes before `&& all`, so one failed weight does not stop the rest from
            // being registered.
            all = QFontDatabase::addApplicationFont(path) >= 0 && all;
        }
        QFont::insertSubstitution(family(), bundledFamily());
        return all;
    }();
    return registered;
}

} // namespace zelko
