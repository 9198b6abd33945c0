#pragma once

#include "core/icons/zelko_icons.h"

#include <QAbstractButton>

namespace zelko {

// One mode of the prompt (internet, deep analysis, programming): icon and label in a rounded box.
// Selected, it is filled and drawn in the strong text colour; unselected, plain with a light border
// and muted content. Pressing it only asks for the change: the look follows setSelected, so it never
// shows a mode the state has not taken.
class ModeChip : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr qreal unavailableOpacity = 0.55;

    ModeChip(ZelkoIconKind icon, QWidget *parent = nullptr);

    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected) { setChecked(selected); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override { }
    void changeEvent(QEvent *event) override;

private:
    QFont _labelFont() const;

    ZelkoIconKind _icon;
};

} // namespace zelko
