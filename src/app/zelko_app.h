#pragma once

#include "app/qt_translations.h"
#include "core/theme/zelko_theme.h"
#include "providers/app_state.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QMainWindow;

namespace zelko {

class RootGate;

// The application root: the one AppState of the run and the window that shows it. Start-up begins
// right after the window's first frame, without holding the frame back. Language and theme follow the
// state: the language sets the locale, the layout direction and the toolkit's texts; a theme change
// cross-fades into the new look.
class ZelkoApp : public QObject
{
    Q_OBJECT

public:
    explicit ZelkoApp(AppStateOptions options = {}, QObject *parent = nullptr);
    ~ZelkoApp() override;

    AppState &state() { return *_state; }
    QMainWindow *window() const { return _window.get(); }
    // Absent until start-up has begun, right after the window's first frame.
    RootGate *gate() const { return _gate; }

    // Shows the window where it was last left; start-up begins after its first frame.
    void show();

    // The layout direction of the interface for a language code.
    static Qt::LayoutDirection directionFor(const QString &languageCode);

private:
    void _applyStateLook(bool animate);
    void _saveGeometry();

    std::unique_ptr<AppState> _state;
    std::unique_ptr<QMainWindow> _window;
    RootGate *_gate = nullptr;
    QtTranslations _translations;
    ThemeMode _appliedTheme = ThemeMode::light;
    QString _appliedLanguage;
    bool _started = false;
};

} // namespace zelko
