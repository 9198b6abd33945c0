#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace zelko {

// Animates a change of look: the window is captured as it is, the change is applied underneath, and the
// capture fades out over it, so the old look cross-fades into the new one.
class ThemeTransition
{
public:
    static constexpr int durationMilliseconds = 200;

    // Runs `apply` at once. When `window` is visible, its old look then fades out over the new one; the
    // overlay takes no input and removes itself when the fade ends.
    static void run(QWidget *window, const std::function<void()> &apply);
};

} // namespace zelko
