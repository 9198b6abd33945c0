#pragma once

#include <QString>

namespace zelko {

// The decimal digits of `count` with a comma before every group of three from the right: 1,234,567.
QString formatCount(qint64 count);

} // namespace zelko
