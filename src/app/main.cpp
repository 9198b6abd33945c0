/*
 * Starts the client: it applies service-origin overrides from the command line or environment, and
 * refuses to start with a dialog and exit code 2 when the origin is refused. Otherwise it shows
 * the root window and runs the event loop.
 */
#include "app/first_frame.h"
#include "app/zelko_app.h"
#include "config/api_config.h"
#include "config/build_settings.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zelko"));
    QCoreApplication::setApplicationName(QStringLiteral("Zelko"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(zelko::build::versionText));
    const auto arguments = QApplication::arguments();
    if (const auto error = zelko::ApiConfig::applyStartOverrides(arguments)) {
        QMessageBox::critical(nullptr, QStringLiteral("Zelko"), *error);
        return 2;
    }
    zelko::ZelkoApp root;
    root.show();
    // Checks an installed copy: the window comes up and draws, then the program ends.
    if (arguments.contains(QStringLiteral("--exit-after-first-frame"))) {
        // After the first frame, the callback prints its marker line to standard output, and
        // exit(0) makes exec return 0.
        zelko::FirstFrame::after(root.window(), [] {
            QTextStream(stdout) << "first frame\n";
            QCoreApplication::exit(0);
        });
    }
    return QApplication::exec();
}
