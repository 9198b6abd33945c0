// Drives the real client against a running local service and saves PNG files of its window in Persian
// and English, light and dark:
//   zelko-screenshots --service-origin URL --config FILE --dev-code CODE [--out FOLDER]
//                     [--breaking-origin URL]
// FILE is the remote-configuration file that service reads. A second service whose reply streams break
// off (same code and configuration file) adds a stopped and a cut reply. Run offscreen; scripts/screenshots sets
// everything up.
#include "config/api_config.h"
#include "core/theme/app_fonts.h"
#include "event_waits.h"
#include "screenshot_tour.h"
#include "shot_writer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

using namespace zelko;
using namespace zelko::shots;

namespace {

// The window is photographed at its default size on every screen.
constexpr int windowWidth = 1100;
constexpr int windowHeight = 760;

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("zelko-screenshots"));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption originOption(
        QStringLiteral("service-origin"), QStringLiteral("The service."), QStringLiteral("url"));
    const QCommandLineOption configOption(QStringLiteral("config"),
        QStringLiteral("The remote-configuration file the service reads."), QStringLiteral("file"));
    const QCommandLineOption codeOption(
        QStringLiteral("dev-code"), QStringLiteral("The service's fixed sign-in code."), QStringLiteral("code"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Where the PNG files go."),
        QStringLiteral("folder"), QStringLiteral("screenshots"));
    const QCommandLineOption breakingOption(QStringLiteral("breaking-origin"),
        QStringLiteral("A service whose reply streams break off."), QStringLiteral("url"));
    parser.addOptions({ originOption, configOption, codeOption, outOption, breakingOption });
    parser.process(app);

    QTextStream err(stderr);
    if (!parser.isSet(originOption) || !parser.isSet(configOption) || !parser.isSet(codeOption)) {
        err << "--service-origin, --config and --dev-code are required\n";
        return 2;
    }
    if (const auto refused = ApiConfig::overrideServiceOrigin(parser.value(originOption))) {
        err << *refused << "\n";
        return 2;
    }
    const TourOptions options { .outputFolder = QDir(parser.value(outOption)),
        .remoteConfigFile = parser.value(configOption),
        .devCode = parser.value(codeOption) };
    if (!options.outputFolder.mkpath(QStringLiteral("."))) {
        err << "cannot create " << options.outputFolder.path() << "\n";
        return 1;
    }
    if (!AppFonts::registerBundled())
        err << "warning: the bundled font did not register; texts fall back to system fonts\n";

    ShotWriter shots(options.outputFolder);
    int account = 0;
    try {
        for (const auto &language : { QStringLiteral("fa"), QStringLiteral("en") }) {
            for (const auto mode : { ThemeMode::light, ThemeMode::dark }) {
                ScreenshotTour tour(options, shots);
                tour.run(language, mode, account++, QSize(windowWidth, windowHeight));
            }
        }
        if (parser.isSet(breakingOption)) {
            if (const auto refused = ApiConfig::overrideServiceOrigin(parser.value(breakingOption))) {
                err << *refused << "\n";
                return 2;
            }
            for (const auto &language : { QStringLiteral("fa"), QStringLiteral("en") }) {
                for (const auto mode : { ThemeMode::light, ThemeMode::dark }) {
                    ScreenshotTour tour(options, shots);
                    tour.runEndedReplies(language, mode, account++, QSize(windowWidth, windowHeight));
                }
            }
        }
    } catch (const std::exception &failure) {
        err << "screenshots stopped: " << failure.what() << "\n";
        for (const QString &path : shots.written())
            err << "  written before: " << path << "\n";
        return 1;
    }
    QTextStream out(stdout);
    for (const QString &path : shots.written())
        out << path << "\n";
    return 0;
}
