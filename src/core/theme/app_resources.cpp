#include "core/theme/app_resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function at global scope, so it cannot be used inside the namespace.
static void initAssetsResource()
{
    Q_INIT_RESOURCE(assets);
}

namespace zelko {

void ensureAppResources()
{
    static const bool done = [] {
        initAssetsResource();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace zelko
