#pragma once

#include "models/plan_item.h"

#include <QList>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QToolButton;

namespace zelko {

class AppState;
class PayingLayer;
class WalletHeader;
class WalletPackageGrid;
class WalletPanel;

// The wallet page: the balance and the packages the service offers, each bought through an external
// payment page opened in the browser. It lies over the screen on a dimmed backdrop and reads right to
// left in both languages. While a payment is being started, a layer covers the page and holds it open.
class PlansScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelMaxWidth = 1320;
    static constexpr int panelMaxHeight = 940;
    static constexpr int panelMargin = 16;

    explicit PlansScreen(AppState &state, QWidget *parent = nullptr);

    bool isLoading() const { return _isLoading; }
    bool isPaying() const { return _isPaying; }
    const std::optional<QString> &errorText() const { return _errorText; }

    WalletPanel *panel() const { return _panel; }
    WalletHeader *header() const { return _header; }
    WalletPackageGrid *grid() const { return _grid; }
    QLabel *errorLabel() const { return _errorLabel; }
    QToolButton *closeButton() const { return _close; }
    PayingLayer *payingLayer() const { return _payingLayer; }

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<void> _load();
    QCoro::Task<void> _buyPackage(PlanItem package);
    void _render();
    void _leave();

    AppState &_state;
    bool _isLoading = true;
    bool _isPaying = false;
    std::optional<QString> _errorText;
    QList<PlanItem> _packages;
    QString _balanceLabel;

    WalletPanel *_panel;
    QToolButton *_close;
    WalletHeader *_header;
    QStackedLayout *_body;
    QLabel *_errorLabel;
    WalletPackageGrid *_grid;
    PayingLayer *_payingLayer;
};

} // namespace zelko
