/*
 * Holds the two fixed colour sets and the text styles, derives a palette from a colour set, and
 * applies the look to the application. apply stores the mode in a file-level variable. color, mode
 * and the no-argument disabledContentColor read that variable, so they reflect the most recent
 * apply and report light before the first one. The palette and the style sheet are built from the
 * same ThemeColors value, so standard widgets and sheet-styled components agree. Registering
 * fonts, choosing the Fusion style and setting the base font happen only on the first apply.
 */
#include "core/theme/zelko_theme.h"

#include "core/theme/app_fonts.h"
#include "core/theme/theme_style_sheet.h"

#include <QApplication>
#include <QStyleFactory>

namespace zelko {

namespace {

// Light until apply first runs.
ThemeMode currentMode = ThemeMode::light;

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

// Linear blend per channel, rounded half up by adding 0.5 before truncating, which works because
// the results are never negative for amounts from 0 to 1. Both alphas are ignored and the result
// is opaque. Example: white under #0D0D0D at 0.38 gives 255 − 242 × 0.38 + 0.5 = 163.54, so 163,
// which is #A3A3A3, the light disabled content colour.
QColor mix(const QColor &bottom, const QColor &top, qreal amount)
{
    const auto channel = [amount](int from, int to) { return int(from + (to - from) * amount + 0.5); };
    return QColor(
        channel(bottom.red(), top.red()), channel(bottom.green(), top.green()), channel(bottom.blue(), top.blue()));
}

// primary falls through to the text branch, which agrees with ThemeColors::primary().
QColor ThemeColors::role(ThemeColor color) const
{
    switch (color) {
    case ThemeColor::background:
        return background;
    case ThemeColor::drawer:
        return drawer;
    case ThemeColor::outline:
        return outline;
    case ThemeColor::muted:
        return muted;
    case ThemeColor::onPrimary:
        return onPrimary;
    case ThemeColor::surface:
        return surface;
    case ThemeColor::text:
    case ThemeColor::primary:
        return text;
    case ThemeColor::secondary:
        return secondary;
    case ThemeColor::onSecondary:
        return onSecondary;
    case ThemeColor::error:
        return error;
    case ThemeColor::onError:
        return onError;
    }
    // Reached only for a value outside the listed enumerators, such as an integer cast to
    // ThemeColor.
    return text;
}

QString ZelkoTheme::fontFamily()
{
    return AppFonts::family();
}

ThemeColors ZelkoTheme::colors(ThemeMode mode)
{
    if (mode == ThemeMode::dark) {
        return {
            .background = QColor(0x21, 0x21, 0x21),
            .drawer = QColor(0x11, 0x11, 0x11),
            .outline = QColor(0x42, 0x42, 0x42),
            .muted = QColor(0xA3, 0xA3, 0xA3),
            .onPrimary = QColor(0x21, 0x21, 0x21),
            .surface = QColor(0x17, 0x17, 0x17),
            .text = QColor(0xEC, 0xEC, 0xEC),
            .secondary = QColor(0x03, 0xDA, 0xC6),
            .onSecondary = QColor(Qt::black),
            .error = QColor(0xCF, 0x66, 0x79),
            .onError = QColor(Qt::black),
        };
    }
    return {
        .background = QColor(Qt::white),
        .drawer = QColor(Qt::white),
        .outline = QColor(0xE5, 0xE5, 0xE5),
        .muted = QColor(0x67, 0x67, 0x67),
        .onPrimary = QColor(Qt::white),
        .surface = QColor(0xF9, 0xF9, 0xF9),
        .text = QColor(0x0D, 0x0D, 0x0D),
        .secondary = QColor(0x03, 0xDA, 0xC6),
        .onSecondary = QColor(Qt::black),
        .error = QColor(0xB0, 0x00, 0x20),
        .onError = QColor(Qt::white),
    };
}

// Rebuilds the whole colour set of the stored mode on every call and returns one role of it.
QColor ZelkoTheme::color(ThemeColor role)
{
    return colors(currentMode).role(role);
}

ThemeMode ZelkoTheme::mode()
{
    return currentMode;
}

QColor ZelkoTheme::disabledContentColor()
{
    return disabledContentColor(colors(currentMode));
}

QColor ZelkoTheme::disabledContentColor(const ThemeColors &colors)
{
    return mix(colors.background, colors.text, 0.38);
}

// Only pixelSize and weight feed font(); lineHeight and the colour role are left to callers that
// lay out and paint text themselves.
TextStyleSpec ZelkoTheme::textStyle(TextStyle style)
{
    switch (style) {
    case TextStyle::bodyLarge:
        return { .pixelSize = 16, .weight = 400, .lineHeight = 1.5, .color = ThemeColor::text };
    case TextStyle::bodyMedium:
        return { .pixelSize = 14, .weight = 400, .lineHeight = 1.5, .color = ThemeColor::text };
    case TextStyle::bodySmall:
        return { .pixelSize = 12, .weight = 300, .lineHeight = 1.4, .color = ThemeColor::muted };
    case TextStyle::labelLarge:
        return { .pixelSize = 14, .weight = 500, .lineHeight = 1.43, .color = ThemeColor::text };
    case TextStyle::titleLarge:
        return { .pixelSize = 22, .weight = 700, .lineHeight = 1.35, .color = ThemeColor::text };
    case TextStyle::titleMedium:
        return { .pixelSize = 16, .weight = 600, .lineHeight = 1.5, .color = ThemeColor::text };
    }
    // Fallback for an out-of-range value; it matches bodyMedium.
    return { .pixelSize = 14, .weight = 400, .lineHeight = 1.5, .color = ThemeColor::text };
}

QFont ZelkoTheme::font(TextStyle style)
{
    const auto spec = textStyle(style);
    QFont font(fontFamily());
    font.setPixelSize(spec.pixelSize);
    // The CSS-scale weight is cast straight to QFont::Weight, so a spec weight has to be a value
    // that enum uses, such as 400 or 700.
    font.setWeight(QFont::Weight(spec.weight));
    return font;
}

// All three colour groups get the same colours, so a window losing focus or a control being
// disabled does not shift backgrounds. Only the three text roles then differ: they use the text
// colour in the Active and Inactive groups and the disabled content colour in the Disabled group.
// Highlight uses the text colour at 0.22 alpha, the same tint the style sheet uses for selections.
QPalette ZelkoTheme::palette(const ThemeColors &colors)
{
    QPalette palette;
    const auto setBoth = [&](QPalette::ColorRole role, const QColor &color) {
        palette.setColor(QPalette::Active, role, color);
        palette.setColor(QPalette::Inactive, role, color);
    };
    const auto disabled = disabledContentColor(colors);

    for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::Window, colors.background);
        palette.setColor(group, QPalette::Base, colors.surface);
        palette.setColor(group, QPalette::AlternateBase, colors.surface);
        palette.setColor(group, QPalette::Button, colors.background);
        palette.setColor(group, QPalette::ToolTipBase, colors.text);
        palette.setColor(group, QPalette::ToolTipText, colors.onPrimary);
        palette.setColor(group, QPalette::Light, colors.background);
        palette.setColor(group, QPalette::Midlight, colors.outline);
        palette.setColor(group, QPalette::Mid, colors.outline);
        palette.setColor(group, QPalette::Dark, colors.muted);
        palette.setColor(group, QPalette::Shadow, withAlpha(Qt::black, 0.3));
        palette.setColor(group, QPalette::Highlight, withAlpha(colors.text, 0.22));
        palette.setColor(group, QPalette::HighlightedText, colors.text);
        palette.setColor(group, QPalette::Link, colors.text);
        palette.setColor(group, QPalette::LinkVisited, colors.muted);
        palette.setColor(group, QPalette::PlaceholderText, colors.muted);
        palette.setColor(group, QPalette::BrightText, colors.error);
    }
    setBoth(QPalette::WindowText, colors.text);
    setBoth(QPalette::Text, colors.text);
    setBoth(QPalette::ButtonText, colors.text);
    // These calls have to come after the loop and setBoth, which would otherwise set the text
    // roles of the Disabled group as well.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    return palette;
}

QString ZelkoTheme::styleSheet(const ThemeColors &colors)
{
    return themeStyleSheet(colors);
}

void ZelkoTheme::apply(QApplication &app, ThemeMode mode)
{
    // A function-local static runs the lambda only on the first call. Later calls skip font
    // registration, style and base font, even when they pass a different `app`.
    static const bool prepared = [&app] {
        AppFonts::registerBundled();
        // One base style on every platform: the native styles ignore much of the palette.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        app.setFont(font(TextStyle::bodyMedium));
        return true;
    }();
    Q_UNUSED(prepared);

    // The mode is stored before the palette and sheet are set, so color() and mode() already
    // report the new mode while those changes are applied.
    currentMode = mode;
    const auto themeColors = colors(mode);
    QApplication::setPalette(palette(themeColors));
    app.setStyleSheet(styleSheet(themeColors));
}

} // namespace zelko
