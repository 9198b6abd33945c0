/*
 * Writes the remote-configuration JSON file that the running service reads. Each public method
 * builds a document with at most one switched-on section and hands it to _write. _write stamps a
 * fresh revision and saves the file through QSaveFile. A failed write throws TourFailure, which
 * stops the tour.
 */
#include "remote_config_file.h"

#include "event_waits.h"

#include <QJsonDocument>
#include <QSaveFile>

namespace zelko::shots {

RemoteConfigFile::RemoteConfigFile(QString path)
    : _path(std::move(path))
{ }

void RemoteConfigFile::writePlain()
{
    // An empty document, so after _write only the revision is present.
    _write({});
}

void RemoteConfigFile::writeMaintenance(const QString &title, const QString &message)
{
    _write({ { QStringLiteral("maintenance"),
        QJsonObject { { QStringLiteral("enabled"), true }, { QStringLiteral("title"), title },
            { QStringLiteral("message"), message } } } });
}

void RemoteConfigFile::writeForcedUpdate(const QString &message)
{
    // The fixed version fields, store link and message go in one force_update section.
    _write({ { QStringLiteral("force_update"),
        QJsonObject { { QStringLiteral("enabled"), true }, { QStringLiteral("min_version"), QStringLiteral("9.0.0") },
            { QStringLiteral("min_build"), 900 }, { QStringLiteral("latest_version"), QStringLiteral("9.2.1") },
            { QStringLiteral("message"), message },
            { QStringLiteral("store_url"), QStringLiteral("https://example.com/zelko/download") } } } });
}

void RemoteConfigFile::writeAnnouncement(
    const QString &title, const QString &message, const QString &url, bool dismissible)
{
    _write({ { QStringLiteral("announcement"),
        QJsonObject { { QStringLiteral("enabled"), true }, { QStringLiteral("title"), title },
            { QStringLiteral("message"), message }, { QStringLiteral("url"), url },
            { QStringLiteral("dismissible"), dismissible } } } });
}

void RemoteConfigFile::_write(QJsonObject document)
{
    // A new revision each time, so the service sees a changed file even within one clock tick.
    document.insert(QStringLiteral("revision"), QStringLiteral("shots-%1").arg(++_revision));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so the service
    // never reads a half-written document.
    QSaveFile file(_path);
    // A failure to open, write or commit throws; without commit the old file is left in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(document).toJson()) < 0 || !file.commit())
        throw TourFailure(QStringLiteral("cannot write the remote configuration %1").arg(_path));
}

} // namespace zelko::shots
