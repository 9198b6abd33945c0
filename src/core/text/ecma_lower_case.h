#pragma once

#include <QString>
#include <QStringView>

namespace zelko::ecma {

// String.prototype.toLowerCase: full Unicode lower-casing with the final-sigma rule, from tables
// taken from an ECMAScript engine. QString::toLower differs from it on capital sigma at the end
// of a word and on letters newer than Qt's Unicode tables.
QString toLowerCase(QStringView text);

} // namespace zelko::ecma
