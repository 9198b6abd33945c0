/*
 * Lays the package cards out in two or four equal columns by page width. setPackages replaces
 * every card and forwards each card's buyRequested as the grid's own. setPageWidth re-places the
 * cards only when the column count actually changes.
 */
#include "screens/plans/wallet_package_grid.h"

#include "screens/plans/wallet_card_theme.h"
#include "screens/plans/wallet_package_card.h"

#include <QGridLayout>

namespace zelko {

WalletPackageGrid::WalletPackageGrid(QWidget *parent)
    : QWidget(parent)
    , _layout(new QGridLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(spacing);
}

void WalletPackageGrid::setPackages(const QList<PlanItem> &packages, const QString &languageCode)
{
    // All old cards are deleted before the new ones are made, so a call never mixes cards from two
    // lists.
    qDeleteAll(_cards);
    _cards.clear();
    // Themes are read by the same index as the packages.
    const QList<WalletCardTheme> themes = WalletCardTheme::forPackages(packages);
    for (qsizetype index = 0; index < packages.size(); ++index) {
        auto *card = new WalletPackageCard(packages[index], themes[index], languageCode, this);
        connect(card, &WalletPackageCard::buyRequested, this, &WalletPackageGrid::buyRequested);
        _cards.append(card);
    }
    _arrange();
}

void WalletPackageGrid::setPageWidth(int pageWidth)
{
    // The test is strict: a width of 1100 gives two columns and 1101 gives four.
    const int columns = pageWidth > wideAbove ? 4 : 2;
    if (columns == _columns)
        return;
    _columns = columns;
    _arrange();
}

void WalletPackageGrid::_arrange()
{
    for (WalletPackageCard *card : std::as_const(_cards))
        _layout->removeWidget(card);
    // Resets all four possible columns so that, after going from four to two, the unused columns
    // lose their stretch.
    for (int column = 0; column < 4; ++column)
        _layout->setColumnStretch(column, column < _columns ? 1 : 0);
    for (qsizetype index = 0; index < _cards.size(); ++index)
        _layout->addWidget(_cards[index], int(index / _columns), int(index % _columns));
}

} // namespace zelko
