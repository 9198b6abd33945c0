#pragma once

#include "models/plan_item.h"

#include <QList>
#include <QWidget>

class QGridLayout;

namespace zelko {

class WalletPackageCard;

// The package cards in rows: four to a row when the page is wider than 1100, else two.
class WalletPackageGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int wideAbove = 1100;
    static constexpr int spacing = 14;

    explicit WalletPackageGrid(QWidget *parent = nullptr);

    void setPackages(const QList<PlanItem> &packages, const QString &languageCode);
    // Lays the cards out for a page `pageWidth` wide.
    void setPageWidth(int pageWidth);

    int columnCount() const { return _columns; }
    const QList<WalletPackageCard *> &cards() const { return _cards; }

Q_SIGNALS:
    void buyRequested(const zelko::PlanItem &package);

private:
    void _arrange();

    QGridLayout *_layout;
    QList<WalletPackageCard *> _cards;
    int _columns = 2;
};

} // namespace zelko
