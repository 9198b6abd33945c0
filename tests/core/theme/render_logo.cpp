// Renders the committed raster logos from the vector source:
//   zelko_render_logo <assets/images folder>
#include "core/branding/app_branding.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

using zelko::AppBranding;

// Exits with 2 for a wrong argument count, with 1 when a file cannot be written, and with 0 once
// every file in the table is saved.
int main(int argc, char *argv[])
{
    // The application object has to exist before AppBranding is asked for images, and arguments()
    // then returns argv without the options Qt consumes for itself.
    QGuiApplication app(argc, argv);
    const auto arguments = QGuiApplication::arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: zelko_render_logo <assets/images folder>\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    // The rows match committedRastersMatchSource_data in tst_app_branding.cpp, so these files are
    // what that test compares against; each is rendered at ratio 1.0, so an @2x file holds 144
    // real pixels.
    const struct
    {
        const char *name;
        int pixels;
        QColor color;
    } outputs[] = {
        { "logo.png", 72, AppBranding::markColor() },
        { "logo@2x.png", 144, AppBranding::markColor() },
        { "logo-white.png", 72, QColor(Qt::white) },
        { "logo-white@2x.png", 144, QColor(Qt::white) },
    };
    for (const auto &output : outputs) {
        auto image = AppBranding::logo(output.pixels, 1.0, output.color);
        // Stops at the first failed save, and any files saved before it stay written.
        if (!image.save(folder.filePath(QLatin1String(output.name)))) {
            QTextStream(stderr) << "cannot write " << folder.filePath(QLatin1String(output.name)) << "\n";
            return 1;
        }
    }
    return 0;
}
