#pragma once

#include <QWidget>

namespace zelko {

// Screen areas the system keeps for itself (notches, gesture bars, an on-screen keyboard). A desktop
// window has none: its frame is outside the client area, so every inset here is 0 and the wrappers
// below lay their child out unchanged. They stay so that screens say where content must keep clear,
// and keep working unchanged if a platform ever reports insets.
class SystemInsets
{
public:
    // The bottom inset the system reserves inside `view`'s window.
    static int bottom(const QWidget *view);
    // The top inset the system reserves inside `view`'s window.
    static int top(const QWidget *view);
};

// Pads one child at the bottom by the system's bottom inset.
class SystemBottomInset : public QWidget
{
    Q_OBJECT

public:
    explicit SystemBottomInset(QWidget *child, QWidget *parent = nullptr);
};

// Keeps one child inside the system's safe area: never on the left or right, on the top and bottom as
// the two flags say.
class SystemSafeArea : public QWidget
{
    Q_OBJECT

public:
    SystemSafeArea(QWidget *child, bool top, bool bottom, QWidget *parent = nullptr);
};

} // namespace zelko
