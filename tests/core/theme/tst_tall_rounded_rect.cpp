#include "core/theme/tall_rounded_rect.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <optional>

namespace {

struct Look
{
    QColor background;
    QPen pen;
    QBrush brush;
};

QImage painted(
    const Look &look, const QRect &band, qreal opacity, bool antialiased, const std::function<void(QPainter &)> &draw)
{
    QImage image(260, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(look.background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    painter.setClipRect(band);
    painter.setPen(look.pen);
    painter.setBrush(look.brush);
    painter.setOpacity(opacity);
    draw(painter);
    return image;
}

// The first pixel whose channels differ by more than a rounding step.
std::optional<QPoint> firstDifference(const QImage &a, const QImage &b)
{
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb left = a.pixel(x, y);
            const QRgb right = b.pixel(x, y);
            const int apart = std::max({ std::abs(qRed(left) - qRed(right)), std::abs(qGreen(left) - qGreen(right)),
                std::abs(qBlue(left) - qBlue(right)), std::abs(qAlpha(left) - qAlpha(right)) });
            if (apart > 1)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

} // namespace

class TestTallRoundedRect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Whatever part of it a band shows, the tall rectangle has the pixels of a plain rounded
    // rectangle painted through the same band.
    void matchesARoundedRectInAnyBand_data()
    {
        QTest::addColumn<QRectF>("shape");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<int>("look");
        QTest::addColumn<QRect>("band");
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<bool>("antialiased");
        const QList<std::pair<const char *, QRect>> bands { { "whole", QRect(0, 0, 260, 200) },
            { "top corners", QRect(0, 0, 260, 24) }, { "through the top corners", QRect(0, 17, 260, 9) },
            { "middle", QRect(0, 60, 260, 40) }, { "bottom corners", QRect(0, 150, 260, 50) },
            { "one row of the bottom edge", QRect(0, 160, 260, 1) } };
        const QList<std::tuple<const char *, QRectF, qreal>> shapes {
            { "card", QRectF(10.5, 10.5, 220, 150), 14 },
            { "shadow ring", QRectF(8.5, 9.5, 224, 152), 16 },
            { "narrow", QRectF(20.5, 10.5, 30, 150), 14 },
            { "off the grid", QRectF(10.25, 10.75, 220.3, 149.6), 12 },
        };
        for (int look = 0; look < 3; ++look) {
            for (const auto &[shapeName, shape, radius] : shapes) {
                for (const auto &[bandName, band] : bands)
                    QTest::addRow("%s, look %d, %s", shapeName, look, bandName)
                        << shape << radius << look << band << 1.0 << true;
            }
        }
        // A painter that fades what it draws, or draws without antialiasing, draws each corner rather
        // than copying it.
        for (const auto &[bandName, band] : bands) {
            QTest::addRow("card, faded, %s", bandName)
                << QRectF(10.5, 10.5, 220, 150) << 14.0 << 0 << band << 0.6 << true;
            QTest::addRow("card, aliased, %s", bandName)
                << QRectF(10.5, 10.5, 220, 150) << 14.0 << 0 << band << 1.0 << false;
        }
    }

    void matchesARoundedRectInAnyBand()
    {
        QFETCH(QRectF, shape);
        QFETCH(qreal, radius);
        QFETCH(int, look);
        QFETCH(QRect, band);
        QFETCH(qreal, opacity);
        QFETCH(bool, antialiased);
        QColor shade(Qt::black);
        shade.setAlphaF(0.035f);
        const Look looks[] = {
            // An outlined card, a shadow ring and a filled card whose outline is its fill.
            { Qt::white, QPen(QColor(0xE5, 0xE5, 0xE5), 1), QBrush(Qt::white) },
            { Qt::white, QPen(shade, 1), Qt::NoBrush },
            { QColor(0x21, 0x21, 0x21), QPen(QColor(0x3A, 0x3A, 0x3A), 1), QBrush(QColor(0x3A, 0x3A, 0x3A)) },
        };
        const Look &chosen = looks[look];
        const QImage plain = painted(
            chosen, band, opacity, antialiased, [&](QPainter &p) { p.drawRoundedRect(shape, radius, radius); });
        const QImage tall = painted(chosen, band, opacity, antialiased,
            [&](QPainter &p) { zelko::drawTallRoundedRect(p, shape, radius, band.top(), band.bottom() + 1); });
        const std::optional<QPoint> at = firstDifference(plain, tall);
        QVERIFY2(!at, qPrintable(QStringLiteral("differs at (%1, %2)").arg(at ? at->x() : 0).arg(at ? at->y() : 0)));
    }
};

QTEST_MAIN(TestTallRoundedRect)
#include "tst_tall_rounded_rect.moc"
