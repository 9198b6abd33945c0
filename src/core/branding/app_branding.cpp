/*
 * Gives the app's name in the interface language and draws its mark: logo renders the SVG resource
 * into a transparent square and recolours whatever it covered, and windowIcon hands logo to a
 * tinted icon engine so each requested size is drawn anew.
 */
#include "core/branding/app_branding.h"

#include "core/content/app_strings.h"
#include "core/icons/tinted_icon_engine.h"
#include "core/theme/app_resources.h"

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace zelko {

QString AppBranding::displayName(const QString &languageCode)
{
    return AppStrings::pick(languageCode, QStringLiteral("Zelko Ai"), QStringLiteral("هوش مصنوعی زلکو"));
}

QColor AppBranding::markColor()
{
    return QColor(0x0D, 0x0D, 0x0D);
}

QImage AppBranding::logo(qreal size, qreal devicePixelRatio, const QColor &color)
{
    ensureAppResources();
    // Rounded and clamped at zero: size 24 at ratio 1.5 gives 36 pixels, and a negative product
    // gives an empty image.
    const int pixels = std::max(0, int(std::lround(size * devicePixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/assets/images/logo.svg"));
    if (pixels > 0 && renderer.isValid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
        // SourceIn keeps the alpha the SVG drew and replaces only its colour, so uncovered pixels
        // stay transparent.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    // Set after drawing, so the rendering above works in device pixels while callers see logical
    // size.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QIcon AppBranding::windowIcon()
{
    return QIcon(
        new TintedIconEngine([](int pixels, const QColor &color) { return logo(pixels, 1.0, color); }, markColor()));
}

} // namespace zelko
