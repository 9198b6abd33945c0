/*
 * Cross-fades a change of look: a still grab of the window's old look covers the window, the
 * change is applied beneath it, and the grab then fades out and is deleted.
 */
#include "core/theme/theme_transition.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QWidget>

namespace zelko {

void ThemeTransition::run(QWidget *window, const std::function<void()> &apply)
{
    // A hidden or empty window has nothing to grab, so the change is applied without animation.
    if (!window || !window->isVisible() || window->size().isEmpty()) {
        apply();
        return;
    }

    auto *overlay = new QLabel(window);
    overlay->setObjectName(QStringLiteral("zelkoThemeTransition"));
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->setPixmap(window->grab());
    overlay->setGeometry(window->rect());
    overlay->show();
    overlay->raise();

    apply();

    auto *effect = new QGraphicsOpacityEffect(overlay);
    effect->setOpacity(1.0);
    overlay->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", overlay);
    fade->setDuration(durationMilliseconds);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    // The effect and the animation are children of the overlay, so deleting the overlay removes
    // all three.
    QObject::connect(fade, &QPropertyAnimation::finished, overlay, &QObject::deleteLater);
    fade->start();
}

} // namespace zelko
