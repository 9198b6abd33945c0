/*
 * Derives the support dialog's colour set from the app theme for light or dark mode. of picks an
 * accent for the mode and blends the background with it, or with the outline, into tints; dark
 * mode uses larger blend amounts. styleSheet turns that colour set into one Qt style sheet for the
 * dialog's card; its selectors match the object names and supportRole/supportTone properties that
 * the dialog's widgets set.
 */
#include "screens/support/support_dialog_theme.h"

namespace zelko {

namespace {

// This writes a colour as a CSS rgba() with all four channels, alpha included, as integers from 0
// to 255.
QString css(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

// The colour is taken by value, so the caller's colour is left unchanged.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

SupportDialogTheme SupportDialogTheme::of(ThemeMode mode)
{
    const ThemeColors colors = ZelkoTheme::colors(mode);
    const QColor accent = mode == ThemeMode::dark ? QColor::fromRgb(0x818CF8) : QColor::fromRgb(0x4F46E5);
    // The accent and the colour drawn on it differ by mode. Every other colour comes from the
    // theme or is mixed from its background, with stronger mixes in dark mode.
    return SupportDialogTheme {
        .background = colors.background,
        .border = colors.outline,
        .text = colors.text,
        .muted = colors.muted,
        .accent = accent,
        .onAccent = mode == ThemeMode::dark ? QColor::fromRgb(0x111111) : QColor(Qt::white),
        .adminMessageBg = mix(colors.background, accent, mode == ThemeMode::dark ? 0.18 : 0.08),
        .userMessageBg = colors.background,
        .waitingBg = mix(colors.background, accent, mode == ThemeMode::dark ? 0.22 : 0.10),
        .infoBg = mix(colors.background, colors.outline, 0.45),
        .groupBg = mix(colors.background, colors.outline, 0.25),
    };
}

QString SupportDialogTheme::styleSheet() const
{
    // A disabled primary button is filled with a blend of background and accent, made 60 percent
    // opaque.
    const QColor fadedAccent = withAlpha(mix(background, accent, 0.45), 0.6);
    // The second arg call fills %10 to %13, because arg replaces the lowest placeholders still
    // left. %10 gets userMessageBg, %11 the accent at alpha 0.14 for the pill, %12 onAccent and
    // %13 fadedAccent. A placeholder used more than once, such as %2, is filled everywhere it
    // appears.
    return QStringLiteral(R"(
QFrame#supportCard { background-color: %1; border: 1px solid %2; border-radius: 20px; }
QLabel { color: %3; }
QLabel[supportTone="muted"] { color: %4; }
QFrame[supportRole="group"] { background-color: %5; border: 1px solid %2; border-radius: 16px; }
QFrame[supportRole="ticket"] { background-color: %1; border: 1px solid %2; border-radius: 12px; }
QFrame[supportRole="ticket"]:hover { border-color: %6; }
QFrame[supportRole="notice"] { background-color: %5; border-radius: 10px; }
QFrame[supportRole="waiting"] { background-color: %7; border-radius: 10px; }
QFrame[supportRole="info"] { background-color: %8; border-radius: 10px; }
QFrame[supportRole="adminMessage"] { background-color: %9; border: 1px solid %2; border-radius: 12px; }
QFrame[supportRole="userMessage"] { background-color: %10; border: 1px solid %2; border-radius: 12px; }
QLabel[supportRole="pill"] { background-color: %11; color: %6; border-radius: 9px; padding: 2px 10px; }
QPushButton[supportRole="primary"] {
    background-color: %6; color: %12; border: 2px solid transparent; border-radius: 12px; padding: 10px 16px;
}
QPushButton[supportRole="primary"]:disabled { background-color: %13; color: %12; }
QPushButton[supportRole="primary"]:focus { border-color: %3; }
)")
        .arg(css(background), css(border), css(text), css(muted), css(groupBg), css(accent), css(waitingBg),
            css(infoBg), css(adminMessageBg))
        .arg(css(userMessageBg), css(withAlpha(accent, 0.14)), css(onAccent), css(fadedAccent));
}

} // namespace zelko
