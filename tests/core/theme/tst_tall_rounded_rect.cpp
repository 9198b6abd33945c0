#include "core/theme/layered_card.h"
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

// The first pixel whose channels differ by more than `steps` rounding steps.
std::optional<QPoint> firstDifference(const QImage &a, const QImage &b, int steps = 1)
{
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb left = a.pixel(x, y);
            const QRgb right = b.pixel(x, y);
            const int apart = std::max({ std::abs(qRed(left) - qRed(right)), std::abs(qGreen(left) - qGreen(right)),
                std::abs(qBlue(left) - qBlue(right)), std::abs(qAlpha(left) - qAlpha(right)) });
            if (apart > steps)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// Bands a repaint may show of a card from (10, 10) to about (230, 160): the middle one is taller
// than the pieces a card is copied in.
QList<std::pair<const char *, QRect>> bandsAcrossACard()
{
    return { { "whole", QRect(0, 0, 260, 200) }, { "top corners", QRect(0, 0, 260, 24) },
        { "through the top corners", QRect(0, 17, 260, 9) }, { "middle", QRect(0, 60, 260, 100) },
        { "bottom corners", QRect(0, 150, 260, 50) }, { "one row of the bottom edge", QRect(0, 160, 260, 1) },
        { "one row below", QRect(0, 163, 260, 1) } };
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
        const auto bands = bandsAcrossACard();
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

    // A card of layers has, in any band and on either theme's background, the pixels of its layers
    // each painted as a plain rounded rectangle through the same band; a painter that does not draw on
    // whole pixels as it is, or fades, draws the layers themselves, with the same result.
    void layeredCardMatchesItsLayersInAnyBand_data()
    {
        QTest::addColumn<QRectF>("card");
        QTest::addColumn<int>("look");
        QTest::addColumn<QRect>("band");
        QTest::addColumn<int>("painterState");
        const auto bands = bandsAcrossACard();
        const QList<std::pair<const char *, QRectF>> cards { { "card", QRectF(10.5, 10.5, 220, 150) },
            { "off the grid", QRectF(10.25, 10.75, 220.3, 149.6) },
            { "too small to piece", QRectF(20.5, 10.5, 30, 150) } };
        for (int look = 0; look < 3; ++look) {
            for (const auto &[cardName, card] : cards) {
                for (const auto &[bandName, band] : bands)
                    QTest::addRow("%s, look %d, %s", cardName, look, bandName) << card << look << band << 0;
            }
        }
        for (const auto &[bandName, band] : bands) {
            QTest::addRow("moved by whole pixels, %s", bandName) << QRectF(0.5, 0.5, 220, 150) << 0 << band << 1;
            QTest::addRow("moved by half a pixel, %s", bandName) << QRectF(10, 10, 220, 150) << 0 << band << 2;
            QTest::addRow("faded, %s", bandName) << QRectF(10.5, 10.5, 220, 150) << 0 << band << 3;
        }
    }

    void layeredCardMatchesItsLayersInAnyBand()
    {
        QFETCH(QRectF, card);
        QFETCH(int, look);
        QFETCH(QRect, band);
        QFETCH(int, painterState);
        QList<zelko::CardLayer> layers;
        const bool light = look < 2;
        if (light) {
            // A shadow of widening rings, lower and lighter outward, under the card.
            for (int ring = 1; ring <= 3; ++ring) {
                QColor shade(Qt::black);
                shade.setAlphaF(0.035f / float(ring));
                layers.append({ QMarginsF(ring, ring - 1, ring, ring + 1), 14.0 + ring, QPen(shade, 1), Qt::NoBrush });
            }
        }
        const QColor outline = light ? QColor(0xE5, 0xE5, 0xE5) : QColor(0x3A, 0x3A, 0x3A);
        // An outlined card with nothing inside, a filled one, and a dark one whose outline is its fill.
        const QBrush fill = look == 0 ? QBrush(Qt::NoBrush)
            : look == 1               ? QBrush(QColor(0xF0, 0xF0, 0xF0))
                                      : QBrush(outline);
        layers.append({ QMarginsF(), 14.0, QPen(outline, 1), fill });
        const QColor background = light ? QColor(Qt::white) : QColor(0x21, 0x21, 0x21);
        const auto paint = [&](const std::function<void(QPainter &)> &draw) {
            QImage image(260, 200, QImage::Format_ARGB32_Premultiplied);
            image.fill(background);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setClipRect(band);
            if (painterState == 1)
                painter.translate(10, 10);
            if (painterState == 2)
                painter.translate(0.5, 0.5);
            if (painterState == 3)
                painter.setOpacity(0.6);
            draw(painter);
            return image;
        };
        const QImage plain = paint([&](QPainter &p) {
            for (const zelko::CardLayer &layer : layers) {
                p.setPen(layer.pen);
                p.setBrush(layer.brush);
                p.drawRoundedRect(card.marginsAdded(layer.outset), layer.radius, layer.radius);
            }
        });
        const QImage layered = paint([&](QPainter &p) {
            const QRectF local = p.transform().inverted().mapRect(QRectF(band));
            zelko::drawLayeredCard(p, card, layers, local.top(), local.bottom());
        });
        // Where the antialiased edges of two layers overlap, the layers composited first round apart
        // by up to two steps.
        const std::optional<QPoint> at = firstDifference(plain, layered, 2);
        QVERIFY2(!at, qPrintable(QStringLiteral("differs at (%1, %2)").arg(at ? at->x() : 0).arg(at ? at->y() : 0)));
    }
};

QTEST_MAIN(TestTallRoundedRect)
#include "tst_tall_rounded_rect.moc"
