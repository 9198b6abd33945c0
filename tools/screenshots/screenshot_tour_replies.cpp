/*
 * Takes the draft and shortcut shots that follow the conversation in run, and holds
 * runEndedReplies, a separate run against a service whose replies break off. That run repeats the
 * fresh start and the sign-in, without the start-up hold and under a different mobile prefix. It
 * then sends a long story prompt twice: once stopped from the send button while it streams, once
 * left for the service to cut short. It ends, like run, by destroying the app and deleting the
 * preferences file.
 */
#include "app/zelko_app.h"
#include "event_waits.h"
#include "screens/auth/login_screen.h"
#include "screens/home/home_shell.h"
#include "screenshot_tour.h"
#include "tour_widgets.h"
#include "widgets/composer/composer_bar.h"
#include "widgets/composer/composer_text_field.h"
#include "widgets/composer/send_button.h"
#include "widgets/shortcuts_dialog.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSettings>

namespace zelko::shots {

namespace {

using namespace std::chrono_literals;

// Long enough that the service's answer takes many events to stream.
const char *const storyPromptEn = "Tell me a long story about a lighthouse keeper and a storm";
const char *const storyPromptFa
    = "یک داستان بلند درباره‌ی نگهبان فانوس دریایی و یک طوفان تعریف "
      "کن";

const char *const draftTextEn = "And what would change if the table also listed memory use";
const char *const draftTextFa
    = "اگر مصرف حافظه هم در جدول بیاید چه چیزی تغییر می‌کند";

} // namespace

HomeShell *ScreenshotTour::_homeShell() const
{
    // Any current widget other than a HomeShell, including none, ends the run with a TourFailure.
    auto *shell = qobject_cast<HomeShell *>(_app->gate()->currentWidget());
    if (!shell)
        throw TourFailure(QStringLiteral("the home screen is not shown"));
    return shell;
}

void ScreenshotTour::_shootDraftAndShortcuts()
{
    auto &state = _app->state();
    HomeShell *shell = _homeShell();
    ComposerBar *composer = shell->findChild<ComposerBar *>();
    const QString conversation = state.activeConversationId().value_or(QString());
    // Needs an open conversation and a composer in the shell; either missing stops the run.
    if (!composer || conversation.isEmpty())
        throw TourFailure(QStringLiteral("no open conversation to leave a draft in"));

    // A follow-up typed, the conversation left for a new chat and opened again: the words are back.
    typeText(composer->textField(), QString::fromUtf8(_english() ? draftTextEn : draftTextFa));
    runTask(state.startNewChat(), QStringLiteral("a new chat"));
    settle(_app->window());
    runTask(state.openConversation(conversation), QStringLiteral("the conversation again"));
    // The draft counts as restored once the field holds any text again after the conversation is
    // reopened.
    waitUntil([composer] { return !composer->textField()->toPlainText().isEmpty(); }, QStringLiteral("the draft"));
    settle(_app->window());
    _shoot(QStringLiteral("draft-restored"));
    // The field is cleared so that the draft is not left in the conversation.
    composer->textField()->clear();

    shell->showShortcuts();
    waitUntil([this] { return _app->window()->findChild<ShortcutsDialog *>() != nullptr; },
        QStringLiteral("the list of shortcuts"));
    auto *list = _app->window()->findChild<ShortcutsDialog *>();
    settle(list);
    QLabel picture;
    // The window is pictured with the list drawn over it. The label is sized to the pixmap's
    // logical size, so a 2400 by 1600 pixmap at a ratio of 2 makes an 800-high, 1200-wide label.
    picture.setPixmap(composite(_app->window(), { list }));
    picture.resize(picture.pixmap().size() / picture.pixmap().devicePixelRatio());
    _shots.write(&picture, QStringLiteral("shortcuts"));
    list->closeButton()->click();
    waitUntil([this] { return _app->window()->findChild<ShortcutsDialog *>() == nullptr; },
        QStringLiteral("the list of shortcuts to close"));
}

void ScreenshotTour::runEndedReplies(const QString &language, ThemeMode mode, int account, QSize windowSize)
{
    _language = language;
    _shots.setVariant(language + u'-' + themeWord(mode));
    _startFresh(language);
    // Built without the hold's options, so start-up runs straight through to sign-in.
    _app = std::make_unique<ZelkoApp>();
    ZelkoTheme::apply(*qApp, mode);
    _app->show();
    _app->window()->resize(windowSize);

    _waitForScreen(RootGate::Screen::signIn);
    waitUntil([this] { return !_app->state().isBootstrapping(); }, QStringLiteral("the end of start-up"));
    auto *login = _loginScreen();
    // The 0913 prefix differs from run's 0912, so this run and run never share an account for the
    // same account number.
    type(child<QLineEdit>(login, "loginMobileField"), QStringLiteral("0913123456%1").arg(account));
    child<QPushButton>(login, "loginSendCode")->click();
    // _signIn types the code, so the code step must be reached first.
    waitUntil([login] { return login->isCodeStep() && !login->isBusy(); }, QStringLiteral("the code step"));
    _signIn(language, mode);

    auto &state = _app->state();
    ComposerBar *composer = _homeShell()->findChild<ComposerBar *>();
    const QString prompt = QString::fromUtf8(_english() ? storyPromptEn : storyPromptFa);

    // Stopped by the user with the stop button once a few lines have come.
    typeText(composer->textField(), prompt);
    composer->submit();
    // Holds until more than 60 characters have arrived while the reply is still streaming.
    waitUntil([&state] { return state.isSending() && state.messages()->last().content.size() > 60; },
        QStringLiteral("the first lines of the reply"));
    // Still coming in: the send button is a stop button with its turning arc.
    settle(_app->window());
    _shoot(QStringLiteral("reply-streaming"));
    // While a reply is streaming, this button stops it.
    composer->sendButton()->click();
    waitUntil([&state] { return !state.isSending(); }, QStringLiteral("the reply to stop"));
    settle(_app->window());
    _shoot(QStringLiteral("reply-stopped"));

    // Broken off by the service: the words that came stay, with the error above them.
    runTask(state.startNewChat(), QStringLiteral("a new chat"));
    typeText(composer->textField(), prompt);
    composer->submit();
    // Waits up to 60 seconds for sending to end with an error message set.
    waitUntil([&state] { return !state.isSending() && state.errorMessage().has_value(); },
        QStringLiteral("the reply to break off"), 60s);
    settle(_app->window());
    _shoot(QStringLiteral("reply-cut"));

    _app.reset();
    QFile::remove(QSettings().fileName());
}

} // namespace zelko::shots
