#pragma once

#include <QWidget>

namespace zelko {

// The white, round-cornered sheet of the wallet page, with a faint square grid under an almost opaque
// white wash behind its content.
class WalletPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cornerRadius = 28;
    static constexpr int gridStep = 48;

    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zelko
