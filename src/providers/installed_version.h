#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace zelko {

// The version of the installed application as the package states it: the version text and the
// build number, the latter as written (it may fail to read as a number).
struct InstalledVersion
{
    QString version;
    QString buildNumber;
};

using InstalledVersionReader = QCoro::Task<InstalledVersion> (*)();

// The version this build was made as.
QCoro::Task<InstalledVersion> readInstalledVersion();

} // namespace zelko
