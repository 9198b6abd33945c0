#pragma once

#include <QDir>
#include <QString>

namespace zelko::shots {

// What the tour needs to know about the service it drives the client against.
struct TourOptions
{
    // Where the PNG files go.
    QDir outputFolder;
    // The remote-configuration file the running service reads; the tour writes it.
    QString remoteConfigFile;
    // The fixed sign-in code the service was started with.
    QString devCode;
};

} // namespace zelko::shots
