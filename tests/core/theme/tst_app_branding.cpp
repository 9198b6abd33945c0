/*
 * Checks AppBranding's results with data-driven QTest slots, where each _data slot feeds rows to
 * the slot of the same name. The displayName rows expect the English name for "en" in any letter
 * case, and right-to-left text for anything else, including a region suffix or padding. The logo
 * test expects a square of size times ratio pixels, in one colour, with the letter cut out as
 * transparency. The last test fails unless the committed PNGs still match a fresh rendering, which
 * zelko_render_logo produces.
 */
#include "core/branding/app_branding.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

using namespace zelko;

class TestAppBranding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayName_data()
    {
        QTest::addColumn<QString>("languageCode");
        QTest::addColumn<bool>("english");
        QTest::newRow("en") << QStringLiteral("en") << true;
        QTest::newRow("upper case") << QStringLiteral("EN") << true;
        QTest::newRow("mixed case") << QStringLiteral("eN") << true;
        QTest::newRow("fa") << QStringLiteral("fa") << false;
        // An empty code is treated like any other non-English code and must give right-to-left
        // text.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("region") << QStringLiteral("en-US") << false;
        QTest::newRow("padded") << QStringLiteral(" en") << false;
        QTest::newRow("other") << QStringLiteral("de") << false;
    }

    void displayName()
    {
        QFETCH(QString, languageCode);
        QFETCH(bool, english);
        const auto name = AppBranding::displayName(languageCode);
        if (english)
            QCOMPARE(name, QStringLiteral("Zelko Ai"));
        else
            QVERIFY(name.isRightToLeft());
    }

    void logo_data()
    {
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("40 at 1x") << 40.0 << 1.0;
        QTest::newRow("40 at 2x") << 40.0 << 2.0;
        QTest::newRow("72 at 1x") << 72.0 << 1.0;
    }

    // One colour, with the letter cut out so the background shows through it.
    void logo()
    {
        QFETCH(qreal, size);
        QFETCH(qreal, ratio);
        // Converting to ARGB32 gives pixelColor a straight-alpha format whatever format logo
        // returns, so alpha 0 means the background shows through.
        const auto image = AppBranding::logo(size, ratio, Qt::white).convertToFormat(QImage::Format_ARGB32);
        // For "40 at 2x" this is 80 pixels a side, while a device pixel ratio of 2 keeps the
        // logical size at 40.
        const int pixels = int(size * ratio);
        QCOMPARE(image.size(), QSize(pixels, pixels));
        QCOMPARE(image.devicePixelRatio(), ratio);
        // Probes are fractions of the side, so the same points fit every size; at 72 pixels, (0.5,
        // 0.15) is pixel (36, 10).
        const auto at = [&](qreal x, qreal y) { return image.pixelColor(int(x * pixels), int(y * pixels)); };
        QCOMPARE(at(0.5, 0.15), QColor(Qt::white)); // body above the letter
        QCOMPARE(at(0.5, 0.32).alpha(), 0); // top bar of the letter
        QCOMPARE(at(0.5, 0.5).alpha(), 0); // diagonal
        QCOMPARE(at(0.5, 0.68).alpha(), 0); // bottom bar
        QCOMPARE(at(0.25, 0.5), QColor(Qt::white)); // beside the diagonal
        // With (0.08, 0.07) transparent but (0.08, 0.93) inked, the lower-left corner must be
        // rounded less than the upper-left one.
        QCOMPARE(at(0.01, 0.01).alpha(), 0); // rounded corner
        QVERIFY(at(0.08, 0.93).alpha() > 0); // the tail's nearly square corner
        QCOMPARE(at(0.08, 0.07).alpha(), 0);
    }

    // The committed raster files are renderings of the vector source; they must not drift from it.
    void committedRastersMatchSource_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QColor>("color");
        QTest::newRow("logo") << QStringLiteral("logo.png") << 72 << AppBranding::markColor();
        QTest::newRow("logo 2x") << QStringLiteral("logo@2x.png") << 144 << AppBranding::markColor();
        QTest::newRow("white") << QStringLiteral("logo-white.png") << 72 << QColor(Qt::white);
        QTest::newRow("white 2x") << QStringLiteral("logo-white@2x.png") << 144 << QColor(Qt::white);
    }

    void committedRastersMatchSource()
    {
        QFETCH(QString, file);
        QFETCH(int, pixels);
        QFETCH(QColor, color);
        // ZELKO_ASSETS_DIR must expand to a string literal for this concatenation; a missing or
        // unreadable file gives a null image, and the failure message names the file.
        QImage committed(QStringLiteral(ZELKO_ASSETS_DIR "/images/") + file);
        QVERIFY2(!committed.isNull(), qPrintable(file));
        committed = committed.convertToFormat(QImage::Format_ARGB32);
        auto rendered = AppBranding::logo(pixels, 1.0, color).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(committed.size(), rendered.size());
        int differing = 0;
        // Only alpha is compared, with a tolerance of 8 out of 255, so colour alone never fails a
        // pixel and small antialiasing differences pass; a single pixel beyond the tolerance fails
        // the row.
        for (int y = 0; y < pixels; ++y)
            for (int x = 0; x < pixels; ++x)
                if (std::abs(qAlpha(committed.pixel(x, y)) - qAlpha(rendered.pixel(x, y))) > 8)
                    ++differing;
        QCOMPARE(differing, 0);
    }
};

QTEST_MAIN(TestAppBranding)
#include "tst_app_branding.moc"
