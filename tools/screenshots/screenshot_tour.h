#pragma once

#include "app/root_gate.h"
#include "core/theme/zelko_theme.h"
#include "remote_config_file.h"
#include "shot_writer.h"
#include "tour_options.h"

#include <QSize>
#include <QString>

#include <memory>

class QWidget;

namespace zelko {
class AppState;
class HomeShell;
class LoginScreen;
class ZelkoApp;
} // namespace zelko

namespace zelko::shots {

// One walk through the client as a user would take it, in one language and one theme: start-up, the
// sign-in steps, maintenance and a forced update switched on by the operator, the home screen with and
// without an announcement, a conversation with a draft left in it, and the list of shortcuts. Every run starts from an
// empty process state and signs in with an account of its own, so one run's settings never leak into the next.
class ScreenshotTour
{
public:
    ScreenshotTour(const TourOptions &options, ShotWriter &shots);
    ~ScreenshotTour();

    // Throws TourFailure at the first step that does not come true.
    void run(const QString &language, ThemeMode mode, int account, QSize windowSize);
    // Against a service whose reply streams break off: a reply stopped by the user and one cut short.
    void runEndedReplies(const QString &language, ThemeMode mode, int account, QSize windowSize);

private:
    void _startFresh(const QString &language);
    void _shootStartup();
    void _shootSignIn(const QString &mobile);
    void _shootOperatorScreens();
    void _signIn(const QString &language, ThemeMode mode);
    void _shootHome();
    void _shootConversation();
    void _shootConversationPages();
    void _scrollConversationTo(bool top);
    void _shootDraftAndShortcuts();
    void _shootAccount();
    void _shootSidebar();

    LoginScreen *_loginScreen() const;
    HomeShell *_homeShell() const;
    // Re-reads the remote configuration, as the next poll would.
    void _pollRemoteConfig();
    void _waitForScreen(RootGate::Screen screen);
    void _shoot(const QString &screen);
    bool _english() const;

    const TourOptions &_options;
    ShotWriter &_shots;
    RemoteConfigFile _config;
    std::unique_ptr<ZelkoApp> _app;
    QString _language;
};

} // namespace zelko::shots
