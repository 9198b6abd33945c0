/*
 * Writes four PNG screenshots of sampleReply, in light and dark style and in right-to-left and
 * left-to-right layout, and prints the path of each. Each pass builds a fresh page with a
 * MarkdownView inside, sizes it, renders and saves it, and drops it at the end of the pass.
 */
#include "markdown_sample.h"
#include "widgets/markdown/markdown_view.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPainter>

#include <cstdio>

using namespace zelko;

// Renders the sample reply at 720 logical pixels, light and dark, in both page directions, into
// the folder given as the first argument (default /tmp/md-shots).
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // ZELKO_SOURCE_DIR is a string macro joined to the literal at compile time, so the fonts are
    // loaded from the source tree.
    const QString fonts = QStringLiteral(ZELKO_SOURCE_DIR "/assets/fonts/");
    for (const char *weight : { "Regular", "Medium", "SemiBold", "Bold" })
        QFontDatabase::addApplicationFont(fonts + QStringLiteral("Vazirmatn-%1.ttf").arg(QLatin1String(weight)));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/md-shots");
    QDir().mkpath(folder);
    for (const bool dark : { false, true }) {
        for (const Qt::LayoutDirection direction : { Qt::RightToLeft, Qt::LeftToRight }) {
            QWidget page;
            page.setLayoutDirection(direction);
            page.setAutoFillBackground(true);
            QPalette palette = page.palette();
            palette.setColor(QPalette::Window, dark ? QColor(0x12, 0x12, 0x12) : Qt::white);
            page.setPalette(palette);
            // Parented to the page, so the view is deleted with the page when the pass ends.
            auto *view = new MarkdownView(&page);
            view->setMarkdownStyle(dark ? MarkdownStyle::dark() : MarkdownStyle::light());
            view->setMarkdown(bench::sampleReply());
            view->flush();
            constexpr int margin = 14;
            constexpr int width = 720;
            // The view's height is asked for the content width, which is the page width minus both
            // margins: 720 − 28 = 692.
            const int height = view->heightForWidth(width - 2 * margin);
            page.resize(width, height + 2 * margin);
            view->setGeometry(margin, margin, width - 2 * margin, height);
            page.show();
            // After the full layout, the height is asked again and the page resized, so the page
            // fits the laid-out content.
            view->layoutAll();
            view->setGeometry(margin, margin, width - 2 * margin, view->heightForWidth(width - 2 * margin));
            page.resize(width, view->height() + 2 * margin);
            // Lets the queued show and resize events be handled before the page is grabbed.
            QCoreApplication::processEvents();
            const QString name = QStringLiteral("%1/reply-%2-%3.png")
                                     .arg(folder, dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                         direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"));
            // The file name sets the format, for example "/tmp/md-shots/reply-dark-rtl.png".
            page.grab().save(name);
            std::printf("%s\n", qPrintable(name));
        }
    }
    return 0;
}
