#pragma once

#include <QWidget>

class QLabel;

namespace zelko {

// The top of the wallet page: what the page offers, its title, the current balance and what a top-up
// is used for.
class WalletHeader : public QWidget
{
    Q_OBJECT

public:
    explicit WalletHeader(QWidget *parent = nullptr);

    void setState(const QString &languageCode, const QString &balanceLabel);

    QLabel *balance() const { return _balance; }

private:
    QLabel *_eyebrow;
    QLabel *_title;
    QLabel *_balanceCaption;
    QLabel *_balance;
    QLabel *_subtitle;
};

} // namespace zelko
