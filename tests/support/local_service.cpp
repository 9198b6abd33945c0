/*
 * Runs the executable named by ZELKO_SERVER_BIN as a child process, keeping its database, data
 * folder and configuration file in a temporary folder. It learns the service's address from the
 * "listening on" line on standard output. start() always stops any earlier process first, so
 * restart() only swaps the extra arguments before calling it, and the destructor stops the process
 * too. The temporary folder outlives stop(), which is why a restart finds the same database.
 */
#include "support/local_service.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace zelko::testing {

namespace {

constexpr int startLimitMs = 15000;
constexpr int stopLimitMs = 5000;

} // namespace

LocalService::LocalService(QStringList extraArgs)
    : _extraArgs(std::move(extraArgs))
{
    // Writes an empty configuration document, so config.json exists before the first start passes
    // its path.
    setRemoteConfig("{}");
}

LocalService::~LocalService()
{
    stop();
}

QString LocalService::executable()
{
    return qEnvironmentVariable("ZELKO_SERVER_BIN");
}

bool LocalService::start()
{
    stop();
    _error.clear();
    if (executable().isEmpty()) {
        _error = QStringLiteral("ZELKO_SERVER_BIN is not set");
        return false;
    }
    if (!_dir.isValid()) {
        _error = QStringLiteral("no temporary folder");
        return false;
    }
    _process = std::make_unique<QProcess>();
    // Its log is not read: a full pipe would hold the service up.
    _process->setStandardErrorFile(QProcess::nullDevice());
    QStringList args { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
        _dir.filePath(QStringLiteral("zelko.sqlite")), QStringLiteral("--data-dir"),
        _dir.filePath(QStringLiteral("data")), QStringLiteral("--config"), _dir.filePath(QStringLiteral("config.json")),
        QStringLiteral("--dev-code"), devCode() };
    // Extra arguments come after the defaults.
    args += _extraArgs;
    _process->start(executable(), args);
    if (!_process->waitForStarted(startLimitMs)) {
        _error = QStringLiteral("the service did not start: ") + _process->errorString();
        return false;
    }

    // Output is gathered until this pattern matches, because the line may arrive in several reads.
    static const QRegularExpression ready(QStringLiteral("listening on (http://[^\\s]+)"));
    QByteArray output;
    const QDeadlineTimer deadline(startLimitMs);
    while (!deadline.hasExpired()) {
        // The wait is clamped to at least 1 ms, because a negative timeout would make
        // waitForReadyRead wait without limit.
        if (!_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        output += _process->readAllStandardOutput();
        const QRegularExpressionMatch match = ready.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            _origin = match.captured(1);
            // Sign-in codes keep coming on standard output; they are dropped as they arrive.
            QProcess *process = _process.get();
            QObject::connect(
                process, &QProcess::readyReadStandardOutput, process, [process] { process->readAllStandardOutput(); });
            return true;
        }
    }
    // The output seen so far goes into the error, to show what the service printed instead.
    _error = QStringLiteral("the service did not report its port: ") + QString::fromUtf8(output);
    return false;
}

void LocalService::stop()
{
    if (!_process)
        return;
    if (_process->state() != QProcess::NotRunning) {
        // The process is asked to end, then killed if it is still running after stopLimitMs.
        _process->terminate();
        if (!_process->waitForFinished(stopLimitMs)) {
            _process->kill();
            _process->waitForFinished(stopLimitMs);
        }
    }
    _process.reset();
    _origin.clear();
}

bool LocalService::restart(QStringList extraArgs)
{
    _extraArgs = std::move(extraArgs);
    return start();
}

void LocalService::setRemoteConfig(const QByteArray &json)
{
    // Written whole, so the service never reads half a document.
    QSaveFile file(_dir.filePath(QStringLiteral("config.json")));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(json);
        // A file that fails to open is left as it was, and nothing reports the failure.
        file.commit();
    }
}

} // namespace zelko::testing
