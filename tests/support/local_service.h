#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace zelko::testing {

// The local Zelko service (zelko-server, found through ZELKO_SERVER_BIN) as a child process on a
// free loopback port, with its own temporary database, data folder and remote configuration file.
// Sign-in codes are fixed to devCode().
class LocalService
{
public:
    // Extra arguments (fault options, a plan) follow the defaults.
    explicit LocalService(QStringList extraArgs = {});
    ~LocalService();
    LocalService(const LocalService &) = delete;
    LocalService &operator=(const LocalService &) = delete;

    // The executable, or empty when the build has none.
    static QString executable();
    static QString devCode() { return QStringLiteral("12345"); }

    // Starts the service and waits for it to listen; false (see error()) when it did not come up.
    bool start();
    // Stops the service; its database stays for a restart.
    void stop();
    // Starts again on the same database and configuration, with other extra arguments.
    bool restart(QStringList extraArgs);

    QString error() const { return _error; }
    // "http://127.0.0.1:<port>".
    QString origin() const { return _origin; }

    // Replaces the remote configuration document; the service reads it again at the next request.
    void setRemoteConfig(const QByteArray &json);

private:
    QTemporaryDir _dir;
    QStringList _extraArgs;
    std::unique_ptr<QProcess> _process;
    QString _origin;
    QString _error;
};

} // namespace zelko::testing
