#pragma once

#include "models/plan_item.h"
#include "screens/plans/wallet_card_theme.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace zelko {

// One package in its palette: its name, how much it buys when the service says, and the button that
// buys it, or the per-word rate in its place when it cannot be bought.
class WalletPackageCard : public QFrame
{
    Q_OBJECT

public:
    static constexpr int cardHeight = 230;

    WalletPackageCard(
        const PlanItem &package, const WalletCardTheme &theme, const QString &languageCode, QWidget *parent = nullptr);

    // Purchasable and priced above zero.
    static bool canBuy(const PlanItem &package);

    const PlanItem &package() const { return _package; }
    const WalletCardTheme &theme() const { return _theme; }
    QPushButton *button() const { return _button; }
    // Absent when the service gives no estimate.
    QWidget *usageBox() const { return _usageBox; }
    QLabel *usageText() const { return _usageText; }

Q_SIGNALS:
    void buyRequested(const zelko::PlanItem &package);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PlanItem _package;
    WalletCardTheme _theme;
    QPushButton *_button;
    QWidget *_usageBox;
    QLabel *_usageText;
};

} // namespace zelko
