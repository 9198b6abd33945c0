#pragma once

#include <QJsonObject>
#include <QString>

namespace zelko::shots {

// The remote-configuration document of the running service. The service re-reads the file whenever it
// changes, so writing it is how an operator would turn maintenance, updates or an announcement on.
class RemoteConfigFile
{
public:
    explicit RemoteConfigFile(QString path);

    // Nothing switched on.
    void writePlain();
    // Maintenance with the operator's own texts; blank texts leave the screen's fallbacks.
    void writeMaintenance(const QString &title, const QString &message);
    // An update that every installed version needs, with a store link.
    void writeForcedUpdate(const QString &message);
    void writeAnnouncement(const QString &title, const QString &message, const QString &url, bool dismissible);

private:
    void _write(QJsonObject document);

    QString _path;
    int _revision = 0;
};

} // namespace zelko::shots
