/*
 * Runs the server binary as a QProcess child for tests, using a QTemporaryDir that holds the
 * database and data folder, so a restart reuses both. start() passes port 0 and reads the real
 * port from the server's listening line. drain() splits both output channels into lines, and
 * waitFor scans from a separate cursor for each channel, so every wait finds only lines after the
 * previous match. stop() sends a terminate, falls back to kill, and is also called by the
 * destructor.
 */
#include "server_process.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

ServerProcess::ServerProcess(QStringList extraArgs, bool devCode)
    : _args(std::move(extraArgs))
    , _devCode(devCode)
{ }

ServerProcess::~ServerProcess()
{
    stop();
}

QString ServerProcess::dbPath() const
{
    return _dir.filePath("zelko.sqlite");
}
QString ServerProcess::dataDir() const
{
    return _dir.filePath("data");
}
QString ServerProcess::tempPath(const QString &name) const
{
    return _dir.filePath(name);
}

bool ServerProcess::start()
{
    // Port 0 lets the server choose a free port, which is then read back from standard output.
    QStringList args = { "--port", "0", "--db", dbPath(), "--data-dir", dataDir() };
    if (_devCode) {
        args << "--dev-code"
             << "12345";
    }
    args << _args;
    // Each start gets a new QProcess and resets the line buffers and cursors, so waits after a
    // restart never match output from the previous run.
    _process = std::make_unique<QProcess>();
    _stdout.clear();
    _stderr.clear();
    _stdoutSeen = 0;
    _stderrSeen = 0;
    _stdoutRest.clear();
    _stderrRest.clear();
    // A test that crashes must not leave its server running.
    _process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    _process->start(QStringLiteral(ZELKO_SERVER_BINARY), args);
    if (!_process->waitForStarted(5000)) {
        return false;
    }
    const auto line = waitForStdout("listening on http://", 10000);
    static const QRegularExpression portPattern(R"(^listening on http://127\.0\.0\.1:(\d+)$)");
    const auto match = portPattern.match(line);
    _port = match.hasMatch() ? match.captured(1).toInt() : -1;
    return _port > 0;
}

qint64 ServerProcess::pid() const
{
    return _process ? _process->processId() : 0;
}

int ServerProcess::stop()
{
    // For a process that has already finished, this reports its exit code; it reports 0 when
    // nothing was ever started.
    if (!_process || _process->state() == QProcess::NotRunning) {
        return _process ? _process->exitCode() : 0;
    }
    // Waits 10 s after the terminate. If the process has not finished by then, it is killed and
    // the result is -1 without a final drain.
    _process->terminate();
    if (!_process->waitForFinished(10000)) {
        _process->kill();
        _process->waitForFinished(3000);
        return -1;
    }
    // Drained after the process finishes so that its last output is still collected into the
    // lines.
    drain();
    return _process->exitCode();
}

bool ServerProcess::restart(QStringList extraArgs)
{
    stop();
    _args = std::move(extraArgs);
    return start();
}

void ServerProcess::drain()
{
    // A trailing partial line stays in rest until its newline arrives, so output without a final
    // newline never becomes a line.
    const auto split = [](QByteArray &rest, QStringList &lines, const QByteArray &more) {
        rest += more;
        qsizetype newline = 0;
        while ((newline = rest.indexOf('\n')) >= 0) {
            lines << QString::fromUtf8(rest.left(newline));
            rest.remove(0, newline + 1);
        }
    };
    split(_stdoutRest, _stdout, _process->readAllStandardOutput());
    split(_stderrRest, _stderr, _process->readAllStandardError());
}

QString ServerProcess::waitFor(QStringList &lines, qsizetype &seen, const QString &text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        drain();
        // seen moves past every line checked, including the match itself through the
        // post-increment, so the next call starts after it.
        for (; seen < lines.size(); ++seen) {
            if (lines[seen].contains(text)) {
                return lines[seen++];
            }
        }
        // Returns an empty string on timeout or once the process has stopped; in start() that
        // produces no match and port -1.
        if (deadline.hasExpired() || _process->state() == QProcess::NotRunning) {
            return {};
        }
        // Either channel wakes this; both are drained on the next turn.
        if (!_process->waitForReadyRead(50)) {
            // The short sleep keeps the loop from spinning whenever waitForReadyRead returns false
            // without waiting out its 50 ms.
            QThread::msleep(5);
        }
    }
}

QString ServerProcess::waitForStdout(const QString &text, int timeoutMs)
{
    return waitFor(_stdout, _stdoutSeen, text, timeoutMs);
}

QString ServerProcess::waitForStderr(const QString &text, int timeoutMs)
{
    return waitFor(_stderr, _stderrSeen, text, timeoutMs);
}

QStringList ServerProcess::stdoutLines()
{
    drain();
    return _stdout;
}

QStringList ServerProcess::stderrLines()
{
    drain();
    return _stderr;
}
