/*
 * Renders each icon drawing from ZelkoIcons and inspects its pixels: size at each device ratio,
 * single colour, how much of the square it covers, centring and cut-outs. inkOf is the shared
 * measure, giving the bounding box of the non-transparent pixels, their count, and whether any
 * fully opaque pixel differs from the requested colour. Later tests cover the ZelkoIcon widget,
 * icons bound to a theme role that follow ZelkoTheme::apply, and the busy indicator on a button.
 * The light theme is applied first, and the test that switches to dark switches back to light.
 */
#include "core/icons/button_busy_indicator.h"
#include "core/icons/zelko_icon.h"
#include "core/icons/zelko_icons.h"

#include <QApplication>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTest>

using namespace zelko;

// This declaration lets ZelkoIconKind be used as a QTest data column.
Q_DECLARE_METATYPE(zelko::ZelkoIconKind)

namespace {

struct Ink
{
    QRect box; // pixels with any coverage
    // The number of pixels with nonzero alpha.
    int painted = 0;
    // Cleared by the first fully opaque pixel whose RGB differs from the requested colour. Partly
    // covered edge pixels are not checked.
    bool oneColour = true;
};

// Where the image is painted, and whether every fully covered pixel has exactly `color`.
Ink inkOf(const QImage &rendered, const QColor &color)
{
    // The image is converted to unpremultiplied ARGB32, so pixel() gives plain 32-bit values that
    // qAlpha and the 0xFFFFFF mask read directly.
    const auto image = rendered.convertToFormat(QImage::Format_ARGB32);
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const auto pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            ++ink.painted;
            // A default QRect is null, so the first union gives just that pixel, and later unions
            // grow the box to enclose every painted pixel.
            ink.box |= QRect(x, y, 1, 1);
            // Masking with 0xFFFFFF compares the RGB part only and leaves alpha out.
            if (qAlpha(pixel) == 255 && (pixel & 0xFFFFFF) != (color.rgb() & 0xFFFFFF))
                ink.oneColour = false;
        }
    return ink;
}

} // namespace

class TestZelkoIcons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ZelkoTheme::apply(*qApp, ThemeMode::light); }

    void everyDrawingRenders_data()
    {
        QTest::addColumn<ZelkoIconKind>("kind");
        QTest::addColumn<qreal>("ratio");
        for (const auto kind : ZelkoIcons::allKinds()) {
            // Rows are named by the enum's integer value, once at ratio 1 and once at ratio 2.
            const auto name = QByteArray::number(int(kind));
            QTest::newRow(name + " at 1x") << kind << 1.0;
            QTest::newRow(name + " at 2x") << kind << 2.0;
        }
    }

    // Each drawing parses, fills a good part of its square, stays centred and comes out in one colour.
    void everyDrawingRenders()
    {
        QFETCH(ZelkoIconKind, kind);
        QFETCH(qreal, ratio);
        QSvgRenderer renderer(ZelkoIcons::svg(kind));
        QVERIFY(renderer.isValid());
        // menuDots alone is drawn on a 4 by 12 view box; every other kind uses 24 by 24.
        const QSizeF expectedBox = kind == ZelkoIconKind::menuDots ? QSizeF(4, 12) : QSizeF(24, 24);
        QCOMPARE(renderer.viewBoxF().size(), expectedBox);

        const QColor color(0x12, 0x80, 0xE0);
        const auto image = ZelkoIcons::render(kind, 24, color, ratio);
        // At ratio 2, a 24-unit icon becomes a 48 by 48 image with devicePixelRatio 2.
        QCOMPARE(image.size(), QSize(int(24 * ratio), int(24 * ratio)));
        QCOMPARE(image.devicePixelRatio(), ratio);
        const auto ink = inkOf(image, color);
        QVERIFY(ink.oneColour);
        const int side = image.width();
        // The larger side of the ink must reach 55 percent of the image side: at least 13.2 pixels
        // at side 24, and 26.4 at side 48.
        QVERIFY2(std::max(ink.box.width(), ink.box.height()) >= side * 0.55,
            qPrintable(QStringLiteral("%1 by %2").arg(ink.box.width()).arg(ink.box.height())));
        QVERIFY(ink.box.left() >= 0 && ink.box.right() < side);
        // Centred: the margins on opposite sides differ by little.
        const auto balanced = [side](int before, int after) { return std::abs(before - after) <= side / 8; };
        QVERIFY2(balanced(ink.box.left(), side - 1 - ink.box.right()),
            qPrintable(QStringLiteral("left %1, right %2").arg(ink.box.left()).arg(side - 1 - ink.box.right())));
        QVERIFY2(balanced(ink.box.top(), side - 1 - ink.box.bottom()),
            qPrintable(QStringLiteral("top %1, bottom %2").arg(ink.box.top()).arg(side - 1 - ink.box.bottom())));
    }

    // The tall drawing fills the height and a third of the width, centred.
    void menuDotsFitTheSquare()
    {
        const auto image = ZelkoIcons::render(ZelkoIconKind::menuDots, 10, Qt::black, 1.0);
        const auto ink = inkOf(image, Qt::black);
        QCOMPARE(image.size(), QSize(10, 10));
        QVERIFY(ink.box.height() >= 9);
        QVERIFY(ink.box.width() >= 2 && ink.box.width() <= 4);
        // A box centred in a 10-pixel image has left plus right equal to 9; for example, columns 4
        // to 5.
        QCOMPARE(ink.box.left() + ink.box.right(), 9);
    }

    void sameShapeInAnyColour()
    {
        const auto red
            = ZelkoIcons::render(ZelkoIconKind::settings, 18, Qt::red, 2.0).convertToFormat(QImage::Format_ARGB32);
        const auto blue
            = ZelkoIcons::render(ZelkoIconKind::settings, 18, Qt::blue, 2.0).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < red.height(); ++y)
            for (int x = 0; x < red.width(); ++x)
                QCOMPARE(qAlpha(red.pixel(x, y)), qAlpha(blue.pixel(x, y)));
        QVERIFY(inkOf(red, Qt::red).oneColour);
        QVERIFY(inkOf(blue, Qt::blue).oneColour);

        // A fully transparent colour must leave no pixel with any alpha.
        const auto invisible = ZelkoIcons::render(ZelkoIconKind::settings, 18, Qt::transparent, 1.0);
        QCOMPARE(inkOf(invisible, Qt::transparent).painted, 0);
    }

    // Cut-outs stay empty: the hole of the gear and the question mark of the help drawing.
    void cutOutsShowThrough()
    {
        const auto gear = ZelkoIcons::render(ZelkoIconKind::settings, 24, Qt::black, 1.0);
        // The centre of the 24-pixel gear falls in its hole, while (12, 6) lies on the solid ring.
        QCOMPARE(gear.pixelColor(12, 12).alpha(), 0);
        QCOMPARE(gear.pixelColor(12, 6).alpha(), 255);
        const auto help = ZelkoIcons::render(ZelkoIconKind::help, 48, Qt::black, 1.0);
        QCOMPARE(help.pixelColor(24, 35).alpha(), 0); // the dot
        QCOMPARE(help.pixelColor(24, 12).alpha(), 0); // the top of the hook
        QCOMPARE(help.pixelColor(6, 24).alpha(), 255);
    }

    void widgetPaintsSharpAtItsRatio()
    {
        ZelkoIcon icon(ZelkoIconKind::close, 20, QColor(Qt::red));
        QCOMPARE(icon.size(), QSize(20, 20));
        const auto grabbed = icon.grab().toImage();
        QCOMPARE(grabbed.pixelColor(10, 10), QColor(Qt::red));
        // Pixel (10, 3) must show the palette's window colour rather than the icon colour.
        QCOMPARE(grabbed.pixelColor(10, 3).rgb(), icon.palette().color(QPalette::Window).rgb());
    }

    void themeRoleFollowsTheMode()
    {
        const auto icon = ZelkoIcons::icon(ZelkoIconKind::add, ThemeColor::text);
        // The lambda asks for a fresh pixmap on each call, so the colour it reads after a theme
        // switch reflects the new mode. Pixel (20, 20) is the centre of the 40 by 40 image at
        // ratio 2.
        const auto centre = [&icon] { return icon.pixmap(QSize(20, 20), 2.0).toImage().pixelColor(20, 20); };
        const auto pixmap = icon.pixmap(QSize(20, 20), 2.0);
        QCOMPARE(pixmap.size(), QSize(40, 40));
        QCOMPARE(pixmap.devicePixelRatio(), 2.0);
        QCOMPARE(centre(), ZelkoTheme::colors(ThemeMode::light).text);
        ZelkoTheme::apply(*qApp, ThemeMode::dark);
        QCOMPARE(centre(), ZelkoTheme::colors(ThemeMode::dark).text);
        // The test switches back to light so later tests see the theme that initTestCase applied.
        ZelkoTheme::apply(*qApp, ThemeMode::light);

        const auto disabled = icon.pixmap(QSize(20, 20), 1.0, QIcon::Disabled).toImage().pixelColor(10, 10);
        // In the disabled mode the icon is drawn in ZelkoTheme's disabled content colour rather
        // than the text colour.
        QCOMPARE(disabled, ZelkoTheme::disabledContentColor());
    }

    void busyIndicatorReplacesTheIcon()
    {
        QPushButton button;
        const auto idle = ZelkoIcons::icon(ZelkoIconKind::refresh, Qt::black);
        button.setIcon(idle);
        ButtonBusyIndicator busy(&button, Qt::black);
        busy.start();
        QVERIFY(busy.isRunning());
        const auto first = button.icon().pixmap(QSize(18, 18)).toImage();
        // QTRY_VERIFY runs the event loop until the button's icon differs from the first frame, so
        // a started indicator must keep changing the icon.
        QTRY_VERIFY(button.icon().pixmap(QSize(18, 18)).toImage() != first);
        // The first frame must itself contain visible ink, so an empty frame cannot pass as a
        // change.
        QVERIFY(inkOf(first, Qt::black).painted > 0);
        busy.stop();
        QVERIFY(!busy.isRunning());
    }
};

QTEST_MAIN(TestZelkoIcons)
#include "tst_zelko_icons.moc"
