#pragma once

#include "core/icons/zelko_icons.h"

#include <QAbstractButton>

namespace zelko {

// A square button of the message actions: rounded, bordered, with one icon of the icon set and no
// label. Its icon may be replaced for a while by a progress arc (ButtonBusyIndicator).
class SquareIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int side = 38;
    static constexpr int iconSide = 18;
    static constexpr qreal radius = 10;

    SquareIconButton(ZelkoIconKind kind, QWidget *parent = nullptr);

    ZelkoIconKind kind() const { return _kind; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    ZelkoIconKind _kind;
    bool _hovered = false;
};

} // namespace zelko
