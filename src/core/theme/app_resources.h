#pragma once

namespace zelko {

// Makes the compiled-in assets (font files, logo) reachable under ":/assets". The resources live in a
// static library, whose initialiser the linker would otherwise drop. Idempotent.
void ensureAppResources();

} // namespace zelko
