/*
 * Owns the run's application state and main window and ties them together. State changes re-apply
 * language and theme, and closing the window stores its geometry in QSettings, which the next show
 * restores. Until the first frame is drawn the window holds a start-up view; after it, bootstrap
 * begins and a RootGate replaces that view. Destruction removes the window before disposing the
 * state.
 */
#include "app/zelko_app.h"

#include "app/first_frame.h"
#include "app/root_gate.h"
#include "core/branding/app_branding.h"
#include "core/content/app_strings.h"
#include "core/theme/theme_transition.h"
#include "screens/gates/startup_view.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QSettings>

namespace zelko {

namespace {

constexpr char geometryKey[] = "zelko_window_geometry";
const QSize defaultSize(1100, 760);
const QSize minimumSize(720, 520);

// Remembers where the user left the window when it closes.
class MainWindow : public QMainWindow
{
public:
    explicit MainWindow(std::function<void()> onClose)
        : _onClose(std::move(onClose))
    { }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // The geometry is saved before the base handler runs, while the window still has its size
        // and place.
        _onClose();
        QMainWindow::closeEvent(event);
    }

private:
    std::function<void()> _onClose;
};

QCoro::Task<void> startBootstrap(QPointer<AppState> state)
{
    if (state)
        co_await state->bootstrap();
}

} // namespace

ZelkoApp::ZelkoApp(AppStateOptions options, QObject *parent)
    : QObject(parent)
    , _state(std::make_unique<AppState>(std::move(options)))
{
    _window = std::make_unique<MainWindow>([this] { _saveGeometry(); });
    _window->setWindowTitle(QStringLiteral("Zelko Ai"));
    _window->setWindowIcon(AppBranding::windowIcon());
    _window->setMinimumSize(minimumSize);
    _window->resize(defaultSize);
    _applyStateLook(false);
    // Until start-up has begun the state reads as signed out, and a gate would choose the sign-in screen
    // for the first frame; that frame shows the start-up view, and the gate takes over from there.
    _window->setCentralWidget(new StartupView);
    connect(_state.get(), &AppState::changed, this, [this] { _applyStateLook(true); });
}

ZelkoApp::~ZelkoApp()
{
    // The screens read the state: they go first.
    _window.reset();
    _state->dispose();
}

Qt::LayoutDirection ZelkoApp::directionFor(const QString &languageCode)
{
    return AppStrings::isEn(languageCode) ? Qt::LeftToRight : Qt::RightToLeft;
}

void ZelkoApp::show()
{
    const QSettings settings;
    const auto geometry = settings.value(QLatin1String(geometryKey)).toByteArray();
    if (!geometry.isEmpty())
        _window->restoreGeometry(geometry);
    // Later calls to show only restore geometry and show the window again; bootstrap and the gate
    // are set up once.
    if (!_started) {
        _started = true;
        FirstFrame::after(_window.get(), [this] {
            startBootstrap(QPointer<AppState>(_state.get()));
            _gate = new RootGate(*_state);
            // QMainWindow deletes the StartupView that this replaces.
            _window->setCentralWidget(_gate);
        });
    }
    _window->show();
}

void ZelkoApp::_applyStateLook(bool animate)
{
    const auto language = _state->languageCode();
    // Locale, layout direction and the toolkit's texts are redone only when the language code
    // differs from the last one applied, so a theme-only change leaves them alone.
    if (language != _appliedLanguage) {
        _appliedLanguage = language;
        QLocale::setDefault(_state->locale());
        QGuiApplication::setLayoutDirection(directionFor(language));
        _translations.use(_state->locale());
    }
    const auto mode = _state->themeMode();
    // Without animation (the constructor's call), the theme is applied even when it equals the
    // initial light value, so the first look is always set. With animation, only a real change
    // cross-fades.
    if (!animate) {
        _appliedTheme = mode;
        ZelkoTheme::apply(*qApp, mode);
        return;
    }
    if (mode == _appliedTheme)
        return;
    _appliedTheme = mode;
    ThemeTransition::run(_window.get(), [mode] { ZelkoTheme::apply(*qApp, mode); });
}

void ZelkoApp::_saveGeometry()
{
    QSettings settings;
    settings.setValue(QLatin1String(geometryKey), _window->saveGeometry());
}

} // namespace zelko
