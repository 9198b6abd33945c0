/*
 * Builds the colour set for each kind of package card. sky is spelled out with its own values,
 * including an emphasis border and two emphasis shadows. The other six come from hued, which makes
 * a set from four hues and gives it no emphasis. resolve gives sky to featured packages and cycles
 * the rest through six kinds. forPackages walks the packages in order and counts only plain ones,
 * so a featured card does not move the cycle.
 */
#include "screens/plans/wallet_card_theme.h"

#include <array>

namespace zelko {

namespace {

// The opacity is a 0 to 1 fraction, which setAlphaF takes as a float.
QColor alpha(QRgb rgb, qreal opacity)
{
    QColor color = QColor::fromRgb(rgb);
    color.setAlphaF(float(opacity));
    return color;
}

// One hue's set, built the way the featured set is: a faint border and shadow of the base colour, a
// deep name colour, and gradients from the light to the base shade.
WalletCardTheme hued(WalletCardThemeKind kind, QRgb base, QRgb deep, QRgb light, QRgb tint)
{
    // Designated initializers must follow the struct's declaration order.
    return WalletCardTheme {
        .kind = kind,
        .border = alpha(base, 0.24),
        .backgroundFrom = Qt::white,
        .backgroundTo = QColor::fromRgb(tint),
        .shadow = { alpha(base, 0.11), 18, 44, 0 },
        .name = QColor::fromRgb(deep),
        .iconFrom = QColor::fromRgb(light),
        .iconTo = QColor::fromRgb(base),
        .iconShadow = { alpha(base, 0.30), 8, 20, 0 },
        .usageBackground = alpha(base, 0.14),
        .usageIcon = QColor::fromRgb(deep),
        .buyGradient = { QColor::fromRgb(deep), QColor::fromRgb(base), QColor::fromRgb(light) },
        .buyShadow = { alpha(base, 0.32), 10, 24, 0 },
        .buyRadius = 14,
        .emphasisBorder = std::nullopt,
        .emphasisShadows = {},
    };
}

// The order here is the turn plain cards take, and its six entries match the modulo in resolve.
constexpr std::array<WalletCardThemeKind, 6> cycle = { WalletCardThemeKind::mint, WalletCardThemeKind::ocean,
    WalletCardThemeKind::violet, WalletCardThemeKind::amber, WalletCardThemeKind::slate, WalletCardThemeKind::rose };

} // namespace

WalletCardTheme WalletCardTheme::of(WalletCardThemeKind kind)
{
    switch (kind) {
    case WalletCardThemeKind::sky:
        return WalletCardTheme {
            .kind = kind,
            .border = alpha(0x6366F1, 0.24),
            .backgroundFrom = Qt::white,
            .backgroundTo = QColor::fromRgb(0xF5F7FF),
            .shadow = { alpha(0x6366F1, 0.11), 18, 44, 0 },
            .name = QColor::fromRgb(0x4338CA),
            .iconFrom = QColor::fromRgb(0x6366F1),
            .iconTo = QColor::fromRgb(0x38BDF8),
            .iconShadow = { alpha(0x6366F1, 0.30), 8, 20, 0 },
            .usageBackground = alpha(0x6366F1, 0.14),
            .usageIcon = QColor::fromRgb(0x4F46E5),
            .buyGradient = { QColor::fromRgb(0x4F46E5), QColor::fromRgb(0x6366F1), QColor::fromRgb(0x38BDF8) },
            .buyShadow = { alpha(0x6366F1, 0.32), 10, 24, 0 },
            .buyRadius = 14,
            .emphasisBorder = alpha(0x6366F1, 0.55),
            .emphasisShadows = { { alpha(0x6366F1, 0.12), 0, 0, 4 }, { alpha(0x6366F1, 0.18), 20, 48, 0 } },
        };
    case WalletCardThemeKind::mint:
        return hued(kind, 0x34A853, 0x15803D, 0x3DDC84, 0xF1FBF4);
    case WalletCardThemeKind::ocean:
        return hued(kind, 0x0EA5E9, 0x0369A1, 0x38BDF8, 0xF0F9FF);
    case WalletCardThemeKind::violet:
        return hued(kind, 0x8B5CF6, 0x6D28D9, 0xA78BFA, 0xF6F3FF);
    case WalletCardThemeKind::amber:
        return hued(kind, 0xF59E0B, 0xB45309, 0xFBBF24, 0xFFFAEB);
    case WalletCardThemeKind::slate:
        return hued(kind, 0x64748B, 0x334155, 0x94A3B8, 0xF5F7FA);
    case WalletCardThemeKind::rose:
        return hued(kind, 0xF43F5E, 0xBE123C, 0xFB7185, 0xFFF1F3);
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer, which
    // then gets the sky set.
    return of(WalletCardThemeKind::sky);
}

WalletCardTheme WalletCardTheme::resolve(const PlanItem &package, int paletteIndex)
{
    if (package.featured)
        return of(WalletCardThemeKind::sky);
    // A C++ remainder keeps the sign, so the wrap works for negatives too. Example: −1 % 6 = −1,
    // plus 6 is 5, and 5 % 6 = 5, which gives rose; 7 gives 1, ocean.
    const int index = ((paletteIndex % 6) + 6) % 6;
    return of(cycle[std::size_t(index)]);
}

QList<WalletCardTheme> WalletCardTheme::forPackages(const QList<PlanItem> &packages)
{
    QList<WalletCardTheme> themes;
    int plainCards = 0;
    for (const PlanItem &package : packages) {
        // The index is the number of plain cards seen so far. Example: plain, featured, plain
        // gives mint, sky, ocean.
        themes.append(resolve(package, plainCards));
        if (!package.featured)
            ++plainCards;
    }
    return themes;
}

} // namespace zelko
