// Start of the client to its first frame, and its memory once signed in, against the local service:
//   ZELKO_SERVER_BIN=.../zelko-server QT_QPA_PLATFORM=offscreen startup_bench [runs]
// The bench starts the service, then launches itself as the client `runs` times (default 5). Each
// client builds the application root and its window as the program does, reports when the first frame
// is out, signs in with the service's fixed code, waits for the home screen, and reports its resident
// memory (VmRSS). Printed: process start to first frame as the launcher sees it (loader included), the
// client's own main() to first frame, and the memory at first frame and after sign-in, each as the
// median and the worst of the runs.
#include "app/first_frame.h"
#include "app/root_gate.h"
#include "app/zelko_app.h"
#include "config/api_config.h"
#include "core/storage/memory_secure_store.h"
#include "core/storage/token_storage.h"
#include "support/local_service.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>

using namespace zelko;

namespace {

const QString childFlag = QStringLiteral("--as-client");

// Resident memory in MB, from /proc (Linux); 0 elsewhere.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void report(const char *key, double value)
{
    std::printf("%s %.2f\n", key, value);
    std::fflush(stdout);
}

QCoro::Task<void> signIn(AppState *state, QString mobile, QString code)
{
    co_await state->sendLoginCode(mobile);
    co_await state->verifyLoginCode(code);
}

int runClient(int argc, char *argv[], const QElapsedTimer &sinceMain)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("zelko-startup-bench"));
    if (const auto refused = ApiConfig::applyStartOverrides(QApplication::arguments())) {
        std::fprintf(stderr, "%s\n", qPrintable(*refused));
        return 2;
    }
    SecureStore::setInstance(std::make_shared<MemorySecureStore>());
    ZelkoApp root;
    FirstFrame::after(root.window(), [&] {
        report("first-frame-ms", double(sinceMain.nsecsElapsed()) / 1e6);
        report("first-frame-rss-mb", residentMegabytes());
    });
    root.show();

    // Signed in once start-up is over, then measured when the home screen has drawn.
    QTimer poll;
    bool signingIn = false;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        auto &state = root.state();
        if (!signingIn && root.gate() && root.gate()->current() == RootGate::Screen::signIn) {
            signingIn = true;
            signIn(&state, QStringLiteral("09121234567"), QStringLiteral("12345"));
        }
        if (root.gate() && root.gate()->current() == RootGate::Screen::home && state.settings()) {
            poll.stop();
            // Two frames for the home screen to lay out and paint.
            QTimer::singleShot(50, &app, [&] {
                report("signed-in-rss-mb", residentMegabytes());
                QApplication::quit();
            });
        }
    });
    poll.start(10);
    QTimer::singleShot(30000, &app, [] { QApplication::exit(1); });
    return QApplication::exec();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

double worst(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

int runLauncher(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    testing::LocalService service;
    if (!service.start()) {
        std::fprintf(stderr, "the local service did not start: %s\n", qPrintable(service.error()));
        return 1;
    }
    QHash<QByteArray, QList<double>> figures;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir home;
        QProcess client;
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer sinceLaunch;
        sinceLaunch.start();
        client.start(QCoreApplication::applicationFilePath(),
            { childFlag, QStringLiteral("--service-origin"), service.origin() });
        QByteArray pending;
        while (client.state() != QProcess::NotRunning || client.bytesAvailable() > 0) {
            client.waitForReadyRead(100);
            pending += client.readAll();
            qsizetype end = 0;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QList<QByteArray> parts = pending.left(end).split(' ');
                pending.remove(0, end + 1);
                if (parts.size() != 2)
                    continue;
                figures[parts.at(0)].append(parts.at(1).toDouble());
                if (parts.at(0) == "first-frame-ms")
                    figures["launch-to-first-frame-ms"].append(double(sinceLaunch.nsecsElapsed()) / 1e6);
            }
            if (client.state() == QProcess::NotRunning && client.bytesAvailable() == 0)
                break;
        }
        if (client.exitCode() != 0) {
            std::fprintf(stderr, "the client run %d failed\n", run + 1);
            return 1;
        }
    }
    std::printf("%d runs (median, worst)\n", runs);
    for (const char *key : { "launch-to-first-frame-ms", "first-frame-ms", "first-frame-rss-mb", "signed-in-rss-mb" }) {
        const auto &values = figures.value(key);
        std::printf("  %-26s %8.1f %8.1f\n", key, median(values), worst(values));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == childFlag)
            return runClient(argc, argv, sinceMain);
    }
    return runLauncher(argc, argv);
}
