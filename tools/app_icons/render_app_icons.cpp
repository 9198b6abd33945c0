// Renders the committed application icons from their vector source:
//   zelko_render_app_icons <assets/icons folder>
// writes zelko-<size>.png for each desktop size and zelko.ico for Windows.
#include "ico_writer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

// The image is cleared to transparent first, so whatever the SVG leaves unpainted stays
// transparent in the PNG and ICO.
QImage render(QSvgRenderer &renderer, int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const auto arguments = QGuiApplication::arguments();
    // Exactly one argument, the folder, is expected; anything else prints the usage and exits with
    // 2.
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: zelko_render_app_icons <assets/icons folder>\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    QSvgRenderer renderer(folder.filePath(QStringLiteral("zelko.svg")));
    // An unreadable or invalid SVG ends the run with 1 before any file is written.
    if (!renderer.isValid()) {
        QTextStream(stderr) << "cannot read " << folder.filePath(QStringLiteral("zelko.svg")) << "\n";
        return 1;
    }
    QList<QImage> icoImages;
    // Each size is saved as a PNG and kept for the ICO; 256 is the largest size the ICO directory
    // can describe.
    for (const int pixels : { 16, 24, 32, 48, 64, 128, 256 }) {
        const auto image = render(renderer, pixels);
        const auto path = folder.filePath(QStringLiteral("zelko-%1.png").arg(pixels));
        // The run stops at the first PNG that cannot be saved; files written before it stay on
        // disk.
        if (!image.save(path)) {
            QTextStream(stderr) << "cannot write " << path << "\n";
            return 1;
        }
        icoImages.append(image);
    }
    QFile ico(folder.filePath(QStringLiteral("zelko.ico")));
    // The ICO is written only after every PNG has been saved; failing to open or write it gives
    // exit code 1.
    if (!ico.open(QIODevice::WriteOnly) || ico.write(zelko::icons::icoFile(icoImages)) < 0) {
        QTextStream(stderr) << "cannot write " << ico.fileName() << "\n";
        return 1;
    }
    return 0;
}
