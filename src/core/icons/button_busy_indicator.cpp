/*
 * Swaps a button's icon for a turning arc while work runs. A looping animation moves a phase from
 * 0 to 1 every 1.4 seconds, and each phase installs a fresh tinted icon that paints one spinner
 * frame at the size the button asks for.
 */
#include "core/icons/button_busy_indicator.h"

#include "core/icons/tinted_icon_engine.h"
#include "core/theme/progress_spinner.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVariantAnimation>

namespace zelko {

namespace {

constexpr int turnMilliseconds = 1400;

} // namespace

// Parented to the button and so destroyed with it.
ButtonBusyIndicator::ButtonBusyIndicator(QAbstractButton *button, IconTint tint)
    : QObject(button)
    , _button(button)
    , _tint(std::move(tint))
    , _animation(new QVariantAnimation(this))
{
    _animation->setStartValue(0.0);
    _animation->setEndValue(1.0);
    _animation->setDuration(turnMilliseconds);
    // A loop count of -1 repeats until stop().
    _animation->setLoopCount(-1);
    connect(_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { _showFrame(value.toReal()); });
}

void ButtonBusyIndicator::start()
{
    if (isRunning())
        return;
    // Shows the first frame at once rather than waiting on the animation.
    _showFrame(0);
    _animation->start();
}

void ButtonBusyIndicator::stop()
{
    _animation->stop();
}

bool ButtonBusyIndicator::isRunning() const
{
    return _animation->state() == QAbstractAnimation::Running;
}

void ButtonBusyIndicator::_showFrame(qreal phase)
{
    if (!_button)
        return;
    // Each frame installs a new engine, which the QIcon takes ownership of; the phase is captured
    // by value, fixing that frame.
    _button->setIcon(QIcon(new TintedIconEngine(
        [phase](int pixels, const QColor &color) {
            QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            // A stroke of 2 in 18, the proportion of the small indicators of the screens.
            ProgressSpinner::paintFrame(painter, QRectF(image.rect()), color, pixels / 9.0, phase);
            return image;
        },
        _tint)));
}

} // namespace zelko
