#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

namespace zelko {

enum class ThemeMode
{
    light,
    dark
};

// The colour roles every widget paints with. `primary` is the text colour: the look is monochrome.
enum class ThemeColor
{
    background, // screens and app bars
    drawer,
    outline, // borders of fields and cards, dividers
    muted, // small body text
    onPrimary, // foreground of filled buttons and inverted strips
    surface, // fill of text fields and cards
    text,
    primary,
    secondary,
    onSecondary,
    error,
    onError,
};

enum class TextStyle
{
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    titleLarge,
    titleMedium
};

struct ThemeColors
{
    QColor background;
    QColor drawer;
    QColor outline;
    QColor muted;
    QColor onPrimary;
    QColor surface;
    QColor text;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;

    QColor primary() const { return text; }
    QColor role(ThemeColor color) const;
};

// Flat colour of `top` laid over `bottom` at `amount` (0 to 1).
QColor mix(const QColor &bottom, const QColor &top, qreal amount);

struct TextStyleSpec
{
    int pixelSize;
    int weight; // CSS scale, 100 to 900
    qreal lineHeight; // multiple of the pixel size
    ThemeColor color;
};

// The light and dark looks of the application. Both come from the same builders, fed with the colours of
// one mode: a palette for the standard widgets and one application style sheet for the components
// (fields, buttons, cards, strips). Widgets that paint themselves ask for colour roles and text styles
// here, so nothing outside this class names a colour.
class ZelkoTheme
{
public:
    static QString fontFamily();
    static ThemeColors colors(ThemeMode mode);
    // A role in the mode last applied.
    static QColor color(ThemeColor role);
    static ThemeMode mode();
    // Text and icons of disabled controls in the mode last applied.
    static QColor disabledContentColor();
    static QColor disabledContentColor(const ThemeColors &colors);

    static TextStyleSpec textStyle(TextStyle style);
    static QFont font(TextStyle style);

    static QPalette palette(const ThemeColors &colors);
    static QString styleSheet(const ThemeColors &colors);

    // Registers the bundled font, then sets the style, font, palette and style sheet of `app`.
    static void apply(QApplication &app, ThemeMode mode);
};

} // namespace zelko
