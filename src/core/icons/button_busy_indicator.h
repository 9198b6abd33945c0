#pragma once

#include "core/icons/icon_tint.h"

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QVariantAnimation;

namespace zelko {

// Shows a small turning progress arc in place of a button's icon while work runs. The button keeps its
// layout: only the icon changes. Stopping leaves the icon for the caller to set.
class ButtonBusyIndicator : public QObject
{
    Q_OBJECT

public:
    ButtonBusyIndicator(QAbstractButton *button, IconTint tint);

    void start();
    void stop();
    bool isRunning() const;

private:
    void _showFrame(qreal phase);

    QPointer<QAbstractButton> _button;
    IconTint _tint;
    QVariantAnimation *_animation;
};

} // namespace zelko
