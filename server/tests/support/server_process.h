#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The real zelko-server binary as a child process on a free loopback port, with its
// own temporary database and data folder.
class ServerProcess
{
public:
    // Extra arguments come after the defaults (--port 0, --db, --data-dir, --dev-code 12345).
    explicit ServerProcess(QStringList extraArgs = {}, bool devCode = true);
    ~ServerProcess();

    // Starts it and waits for its ready line; false when it did not come up.
    bool start();
    // Stops it with SIGTERM; returns its exit code (-1 when it had to be killed).
    int stop();
    // Starts again on the same database and data folder.
    bool restart(QStringList extraArgs = {});

    int port() const { return _port; }
    qint64 pid() const;
    QString dbPath() const;
    QString dataDir() const;
    QString tempPath(const QString &name) const;

    // Waits for the next line of standard output (or error) that contains `text` and
    // returns it; lines before it are passed over and not searched again.
    QString waitForStdout(const QString &text, int timeoutMs = 5000);
    QString waitForStderr(const QString &text, int timeoutMs = 5000);
    QStringList stdoutLines();
    QStringList stderrLines();

private:
    QString waitFor(QStringList &lines, qsizetype &seen, const QString &text, int timeoutMs);
    void drain();

    QTemporaryDir _dir;
    QStringList _args;
    bool _devCode;
    std::unique_ptr<QProcess> _process;
    QStringList _stdout;
    QStringList _stderr;
    QByteArray _stdoutRest;
    QByteArray _stderrRest;
    qsizetype _stdoutSeen = 0;
    qsizetype _stderrSeen = 0;
    int _port = -1;
};
