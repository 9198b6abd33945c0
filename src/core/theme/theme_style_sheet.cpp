/*
 * Builds the application style sheet from the colours of one mode. A fixed template holds {name}
 * placeholders. themeStyleSheet derives a value for each name from ThemeColors: plain roles, flat
 * blends of the primary toward its foreground, and translucent tints of the text colour. fill then
 * substitutes them all. css writes each colour in style sheet syntax. A placeholder name must be
 * spelled the same in the template and in the value list; a name with no value is left in the
 * sheet as literal braced text.
 */
#include "core/theme/theme_style_sheet.h"

#include "core/theme/zelko_theme.h"

#include <QStringList>

namespace zelko {

namespace {

// Opaque colours are written as #rrggbb. Any other alpha goes through rgba(), whose fourth value
// is the integer alpha on the 0–255 scale that Qt style sheets read, so a tint set with
// setAlphaF(0.08) comes out with an alpha of about 20.
QString css(const QColor &color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// Keeps the red, green and blue of `color` and only replaces its alpha, so the sheet draws it as a
// tint over whatever lies beneath. mix, by contrast, gives a flat opaque colour.
QColor overlay(const QColor &color, qreal alpha)
{
    QColor result = color;
    result.setAlphaF(float(alpha));
    return result;
}

// Replaces the {name} placeholders of `sheet`.
QString fill(QString sheet, const QList<std::pair<QString, QString>> &values)
{
    for (const auto &[name, value] : values)
        sheet.replace(QLatin1Char('{') + name + QLatin1Char('}'), value);
    return sheet;
}

// Buttons state text-align although it is the default: without it, a button laid out right to left puts
// its label at one end and its icon in the middle. Button heights come from padding around the label
// (2 + 11 + 22 + 11 + 2 = 48 for a filled button, whose border is there, transparent, before it shows
// focus), not from min-height, which would override the fixed sizes
// of icon buttons.
// Style sheet lengths are whole pixels, so the focused field outline is 2 px rather than 1.5; the
// padding shrinks by the extra pixel so the text does not move when the field takes focus.
constexpr auto sheetTemplate = R"(
QToolTip {
    color: {onPrimary}; background-color: {text}; border: none; border-radius: 8px; padding: 6px 10px;
}
QLineEdit, QAbstractSpinBox, QComboBox {
    background-color: {surface}; color: {text}; border: 1px solid {outline}; border-radius: 14px;
    padding: 13px 15px; selection-background-color: {selection}; selection-color: {text};
}
QTextEdit, QPlainTextEdit {
    background-color: {surface}; color: {text}; border: 1px solid {outline}; border-radius: 14px;
    padding: 9px 11px; selection-background-color: {selection}; selection-color: {text};
}
QLineEdit:focus, QAbstractSpinBox:focus, QComboBox:focus { border: 2px solid {text}; padding: 12px 14px; }
QTextEdit:focus, QPlainTextEdit:focus { border: 2px solid {text}; padding: 8px 10px; }
QLineEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled, QTextEdit:disabled, QPlainTextEdit:disabled {
    color: {disabledText};
}
QComboBox::drop-down { border: none; width: 28px; }

QPushButton {
    background-color: {primary}; color: {onPrimary}; border: 2px solid transparent; border-radius: 14px;
    padding: 11px 18px; font-weight: 500; text-align: center;
}
QPushButton:hover { background-color: {primaryHover}; }
QPushButton:pressed { background-color: {primaryPressed}; }
QPushButton:focus { border-color: {focusOnPrimary}; }
QPushButton:disabled { background-color: {disabledFill}; color: {disabledText}; }

QPushButton[zelkoVariant="text"] {
    background-color: transparent; color: {text}; padding: 7px 10px; border-radius: 12px;
}
QPushButton[zelkoVariant="text"]:hover { background-color: {hoverOverlay}; }
QPushButton[zelkoVariant="text"]:pressed { background-color: {pressedOverlay}; }
QPushButton[zelkoVariant="text"]:focus { border-color: {text}; }
QPushButton[zelkoVariant="text"]:disabled { background-color: transparent; color: {disabledText}; }
QPushButton[zelkoVariant="text"]:checked { background-color: {selectedOverlay}; font-weight: 700; }

QPushButton[zelkoVariant="icon"], QToolButton[zelkoVariant="icon"] {
    background-color: transparent; border: none; border-radius: 12px; padding: 0px;
}
QPushButton[zelkoVariant="icon"]:hover, QToolButton[zelkoVariant="icon"]:hover { background-color: {hoverOverlay}; }
QPushButton[zelkoVariant="icon"]:pressed, QToolButton[zelkoVariant="icon"]:pressed {
    background-color: {pressedOverlay};
}
QPushButton[zelkoVariant="icon"]:focus, QToolButton[zelkoVariant="icon"]:focus { border: 2px solid {text}; }
QPushButton[zelkoVariant="icon"]:checked, QToolButton[zelkoVariant="icon"]:checked { background-color: {selectedOverlay}; }

QWidget[zelkoRole="banner"] { background-color: {primary}; }
QWidget[zelkoRole="banner"] QPushButton[zelkoVariant="icon"]:hover { background-color: {onPrimaryHover}; }
QWidget[zelkoRole="banner"] QPushButton[zelkoVariant="icon"]:pressed { background-color: {onPrimaryPressed}; }
QWidget[zelkoRole="banner"] QPushButton[zelkoVariant="icon"]:focus { border: 2px solid {onPrimary}; }

QFrame[zelkoRole="card"] { background-color: {surface}; border: 1px solid {outline}; border-radius: 14px; }
QWidget[zelkoRole="snackBar"] { background-color: {text}; border-radius: 12px; }
QWidget[zelkoRole="snackBarDark"] { background-color: {darkStrip}; border-radius: 12px; }
QWidget[zelkoRole="appBar"] { background-color: {background}; }
QWidget[zelkoRole="drawer"] { background-color: {drawer}; }
QScrollArea[zelkoRole="page"] { background-color: transparent; border: none; }
QScrollArea[zelkoRole="page"] > QWidget#qt_scrollarea_viewport { background-color: transparent; }

QLabel { color: {text}; }
QLabel[zelkoTone="muted"] { color: {muted}; }
QLabel[zelkoTone="error"] { color: {error}; }

QMenu {
    background-color: {background}; color: {text}; border: 1px solid {outline}; border-radius: 12px; padding: 6px;
}
QMenu::item { padding: 10px 16px; border-radius: 8px; }
QMenu::item:selected { background-color: {hoverOverlay}; }
QMenu::item:disabled { color: {disabledText}; }
QMenu::separator { height: 1px; background-color: {outline}; margin: 6px 8px; }

QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:vertical { background-color: {scrollHandle}; border-radius: 3px; min-height: 32px; margin: 0px 1px; }
QScrollBar::handle:horizontal { background-color: {scrollHandle}; border-radius: 3px; min-width: 32px; margin: 1px 0px; }
QScrollBar::handle:hover { background-color: {muted}; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)";

} // namespace

// Button states are handled two ways. Filled buttons get flat colours: the primary moved toward
// onPrimary by 10, 20 and 65 percent for hover, pressed and focus. Text and icon buttons get
// translucent overlays of the text colour, so they tint whatever background they sit on. Inside a
// banner, which is filled with the primary, the overlays are made from onPrimary instead, so they
// stay visible on the filled background.
QString themeStyleSheet(const ThemeColors &colors)
{
    // primary() returns the text colour, so filled buttons are text-coloured with onPrimary
    // labels, and the hover and pressed shades move toward the label colour.
    const auto primary = colors.primary();
    // Worked example for light mode: primary #0D0D0D and onPrimary white give primaryHover = 13 +
    // (255 − 13) × 0.10 + 0.5 = 37.7 per channel, truncated to 37, which is #252525. darkStrip
    // always takes the light mode's text colour, so the dark snack bar stays near black in both
    // modes. disabledFill is the background moved 12 percent toward the text colour, and
    // disabledText is the same colour the palette uses for disabled text.
    return fill(QString::fromUtf8(sheetTemplate),
        {
            { QStringLiteral("background"), css(colors.background) },
            { QStringLiteral("drawer"), css(colors.drawer) },
            { QStringLiteral("outline"), css(colors.outline) },
            { QStringLiteral("muted"), css(colors.muted) },
            { QStringLiteral("onPrimary"), css(colors.onPrimary) },
            { QStringLiteral("surface"), css(colors.surface) },
            { QStringLiteral("text"), css(colors.text) },
            { QStringLiteral("primary"), css(primary) },
            { QStringLiteral("primaryHover"), css(mix(primary, colors.onPrimary, 0.10)) },
            { QStringLiteral("primaryPressed"), css(mix(primary, colors.onPrimary, 0.20)) },
            { QStringLiteral("focusOnPrimary"), css(mix(primary, colors.onPrimary, 0.65)) },
            { QStringLiteral("onPrimaryHover"), css(overlay(colors.onPrimary, 0.14)) },
            { QStringLiteral("onPrimaryPressed"), css(overlay(colors.onPrimary, 0.22)) },
            { QStringLiteral("hoverOverlay"), css(overlay(colors.text, 0.08)) },
            { QStringLiteral("pressedOverlay"), css(overlay(colors.text, 0.12)) },
            { QStringLiteral("selection"), css(overlay(colors.text, 0.22)) },
            { QStringLiteral("selectedOverlay"), css(overlay(colors.text, 0.14)) },
            { QStringLiteral("error"), css(colors.error) },
            { QStringLiteral("darkStrip"), css(ZelkoTheme::colors(ThemeMode::light).text) },
            { QStringLiteral("disabledFill"), css(mix(colors.background, colors.text, 0.12)) },
            { QStringLiteral("disabledText"), css(ZelkoTheme::disabledContentColor(colors)) },
            { QStringLiteral("scrollHandle"), css(colors.outline) },
        });
}

} // namespace zelko
