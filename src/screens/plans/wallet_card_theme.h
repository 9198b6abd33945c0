#pragma once

#include "models/plan_item.h"

#include <QColor>
#include <QList>

#include <optional>

namespace zelko {

enum class WalletCardThemeKind
{
    sky,
    mint,
    ocean,
    violet,
    amber,
    slate,
    rose
};

// A soft shadow: colour (with its opacity), downward offset, blur and spread.
struct CardShadow
{
    QColor color;
    int offsetY = 0;
    int blur = 0;
    int spread = 0;
};

// The colours of one package card. `sky` marks featured packages; the other six take turns.
struct WalletCardTheme
{
    WalletCardThemeKind kind;
    QColor border;
    QColor backgroundFrom;
    QColor backgroundTo;
    CardShadow shadow;
    QColor name;
    QColor iconFrom;
    QColor iconTo;
    CardShadow iconShadow;
    QColor usageBackground;
    QColor usageIcon;
    QList<QColor> buyGradient;
    CardShadow buyShadow;
    int buyRadius = 14;
    std::optional<QColor> emphasisBorder;
    QList<CardShadow> emphasisShadows;

    static WalletCardTheme of(WalletCardThemeKind kind);
    // `sky` for a featured package, else the set at (paletteIndex mod 6) of mint, ocean, violet, amber,
    // slate, rose.
    static WalletCardTheme resolve(const PlanItem &package, int paletteIndex);
    // The themes of cards laid out in this order: featured cards take `sky` and leave the turn of the
    // others where it was.
    static QList<WalletCardTheme> forPackages(const QList<PlanItem> &packages);
};

} // namespace zelko
