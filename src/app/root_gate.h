#pragma once

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace zelko {

class AppState;

// The one screen that fills the window, chosen anew whenever the application state announces a change:
// the forced-update screen, the maintenance screen, the start-up view, the home screen or the sign-in
// screen, first match wins. Several announcements in one turn of the event loop cost one choice. A
// screen that stays the chosen one is kept (and updated) rather than rebuilt, so what the user typed
// into it survives. The gate keeps no state of its own beyond the screen it shows.
class RootGate : public QWidget
{
    Q_OBJECT

public:
    enum class Screen
    {
        none,
        forcedUpdate,
        maintenance,
        startup,
        home,
        signIn
    };
    Q_ENUM(Screen)

    explicit RootGate(AppState &state, QWidget *parent = nullptr);

    // The choice for the state as it is now.
    static Screen choose(const AppState &state);

    Screen current() const { return _current; }
    QWidget *currentWidget() const { return _widget; }

    // Chooses at once instead of at the end of the turn.
    void evaluate();

Q_SIGNALS:
    void screenChanged(RootGate::Screen screen);

private:
    void _scheduleEvaluation();
    QWidget *_create(Screen screen);
    void _update(Screen screen);

    AppState &_state;
    QStackedLayout *_stack;
    Screen _current = Screen::none;
    QPointer<QWidget> _widget;
    bool _evaluationPending = false;
};

} // namespace zelko
