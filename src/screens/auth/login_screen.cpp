/*
 * Runs a two-step sign-in: the mobile step asks the application state to send a code, then the
 * code step has it verified. Both step boxes sit in one column and only one is visible at a time.
 * While a request runs, _busy blocks every action, disables the buttons and swaps their labels for
 * busy indicators. Each request coroutine holds a QPointer and stops without touching widgets if
 * the screen was destroyed while it waited. On first show the screen asks the state for a pending
 * code and, if there is one, opens the code step with the saved number. Texts follow the state's
 * language on every change.
 */
#include "screens/auth/login_screen.h"

#include "core/api/api_exception.h"
#include "core/branding/app_branding.h"
#include "core/content/app_strings.h"
#include "core/icons/button_busy_indicator.h"
#include "core/layout/centered_scroll_page.h"
#include "core/theme/paragraph_label.h"
#include "core/theme/theme_style_sheet.h"
#include "providers/app_state.h"
#include "providers/session_check_failure.h"
#include "screens/auth/mobile_digits_validator.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zelko {

namespace {

constexpr int columnWidth = 420;
constexpr int logoSize = 72;
// The code field takes at most this many characters, through setMaxLength.
constexpr int codeLength = 5;

QLabel *fieldCaption(QLineEdit *field)
{
    auto *caption = new QLabel;
    caption->setProperty(TextTone::property, TextTone::muted);
    // With the field as its buddy, the caption's mnemonic moves focus to the field.
    caption->setBuddy(field);
    return caption;
}

QLineEdit *leftToRightField(const char *name)
{
    auto *field = new QLineEdit;
    field->setObjectName(QLatin1String(name));
    // Numbers read left to right in both languages.
    field->setLayoutDirection(Qt::LeftToRight);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return field;
}

// Returns the box and hands its layout back through the reference, with zero margins and spacing
// so each step's spacing is set by the caller alone.
QWidget *stepBox(QVBoxLayout *&layout)
{
    auto *box = new QWidget;
    layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return box;
}

} // namespace

LoginScreen::LoginScreen(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _logo(new QLabel)
    , _title(new ParagraphLabel(TextStyle::titleLarge))
    , _subtitle(new ParagraphLabel(TextStyle::bodySmall))
    , _mobile(leftToRightField("loginMobileField"))
    , _sendButton(new QPushButton)
    , _code(leftToRightField("loginCodeField"))
    , _verifyButton(new QPushButton)
    , _changeMobileButton(new QPushButton)
    , _error(new ParagraphLabel(TextStyle::bodyMedium))
{
    auto *page = new CenteredScrollPage(columnWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    _logo->setObjectName(QStringLiteral("loginLogo"));
    _logo->setAlignment(Qt::AlignCenter);
    _logo->setFixedHeight(logoSize);
    _title->setObjectName(QStringLiteral("loginTitle"));
    _title->setAlignment(Qt::AlignHCenter);
    _subtitle->setObjectName(QStringLiteral("loginSubtitle"));
    _subtitle->setAlignment(Qt::AlignHCenter);

    _mobile->setValidator(new MobileDigitsValidator(_mobile));
    _mobile->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _sendButton->setObjectName(QStringLiteral("loginSendCode"));
    _sendBusy = new ButtonBusyIndicator(_sendButton, ThemeColor::onPrimary);

    _code->setMaxLength(codeLength);
    _code->setInputMethodHints(Qt::ImhDigitsOnly);
    _verifyButton->setObjectName(QStringLiteral("loginVerify"));
    _verifyBusy = new ButtonBusyIndicator(_verifyButton, ThemeColor::onPrimary);
    _changeMobileButton->setObjectName(QStringLiteral("loginChangeMobile"));
    _changeMobileButton->setProperty(ButtonVariant::property, ButtonVariant::text);

    _error->setObjectName(QStringLiteral("loginError"));
    _error->setAlignment(Qt::AlignHCenter);
    _error->setColorRole(ThemeColor::error);
    _error->hide();

    QVBoxLayout *mobileLayout = nullptr;
    _mobileStep = stepBox(mobileLayout);
    _mobileLabel = fieldCaption(_mobile);
    mobileLayout->addWidget(_mobileLabel);
    mobileLayout->addSpacing(6);
    mobileLayout->addWidget(_mobile);
    mobileLayout->addSpacing(16);
    mobileLayout->addWidget(_sendButton);

    QVBoxLayout *codeLayout = nullptr;
    _codeStepWidget = stepBox(codeLayout);
    _codeLabel = fieldCaption(_code);
    codeLayout->addWidget(_codeLabel);
    codeLayout->addSpacing(6);
    codeLayout->addWidget(_code);
    codeLayout->addSpacing(16);
    codeLayout->addWidget(_verifyButton);
    codeLayout->addSpacing(8);
    codeLayout->addWidget(_changeMobileButton);
    // Only the mobile step shows at start; _setCodeStep switches between the two.
    _codeStepWidget->hide();

    auto *column = page->column();
    column->addWidget(_logo);
    column->addSpacing(16);
    column->addWidget(_title);
    column->addSpacing(8);
    column->addWidget(_subtitle);
    column->addSpacing(28);
    column->addWidget(_mobileStep);
    column->addWidget(_codeStepWidget);
    column->addSpacing(16);
    column->addWidget(_error);

    // The returned tasks are started and not awaited; each one guards itself with _busy and a
    // QPointer.
    connect(_sendButton, &QPushButton::clicked, this, [this] { _sendCode(); });
    connect(_verifyButton, &QPushButton::clicked, this, [this] { _verifyCode(); });
    connect(_changeMobileButton, &QPushButton::clicked, this, &LoginScreen::_changeMobile);
    // Enter in either field goes through submit, which picks the action for the step being shown.
    connect(_mobile, &QLineEdit::returnPressed, this, &LoginScreen::submit);
    connect(_code, &QLineEdit::returnPressed, this, &LoginScreen::submit);
    // Runs on every state change, not only a change of language.
    connect(&_state, &AppState::changed, this, &LoginScreen::_retranslate);

    // Focusing the screen lands in the field of the current step; _setCodeStep moves this proxy.
    setFocusProxy(_mobile);
    _renderLogo();
    _retranslate();
}

QString LoginScreen::errorText() const
{
    // While hidden the error reads as empty.
    return _error->isHidden() ? QString() : _error->text();
}

void LoginScreen::submit()
{
    // Enter pressed while a request is running is ignored.
    if (_busy)
        return;
    if (_codeStep)
        _verifyCode();
    else
        _sendCode();
}

void LoginScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Later shows do not query the pending code again.
    if (_shownOnce)
        return;
    _shownOnce = true;
    // After the first frame of the screen: a zero timer runs once the pending paint is done.
    QTimer::singleShot(0, this, [this] { _resumePendingSignIn(); });
}

void LoginScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        _renderLogo();
}

QCoro::Task<void> LoginScreen::_resumePendingSignIn()
{
    QPointer<LoginScreen> self(this);
    // A local reference to the state, so no member of a screen that may be gone is read after an
    // await.
    auto &state = _state;
    const bool pending = co_await state.hasPendingLoginCode();
    if (!self || !pending)
        co_return;
    const auto mobile = co_await state.pendingLoginMobile();
    if (!self)
        co_return;
    // A missing or empty saved number leaves whatever the mobile field already holds.
    if (mobile && !mobile->isEmpty())
        _mobile->setText(*mobile);
    _setCodeStep(true);
}

QCoro::Task<void> LoginScreen::_sendCode()
{
    if (_busy)
        co_return;
    QPointer<LoginScreen> self(this);
    _setBusy(true);
    _setError({});
    // The failure is kept and handled only after the self check, so no widget is touched if the
    // screen went away during the request.
    std::exception_ptr failure;
    try {
        co_await _state.sendLoginCode(_mobile->text().trimmed());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        _setError(_messageOf(failure, AppStrings::authSendCodeFailed(_state.languageCode())));
    else
        _setCodeStep(true);
    _setBusy(false);
}

QCoro::Task<void> LoginScreen::_verifyCode()
{
    if (_busy)
        co_return;
    QPointer<LoginScreen> self(this);
    _setBusy(true);
    _setError({});
    std::exception_ptr failure;
    try {
        co_await _state.verifyLoginCode(_code->text().trimmed());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        _setError(_messageOf(failure, AppStrings::authVerifyFailed(_state.languageCode())));
        // A spent code sends the user back to the mobile step with the code cleared, while the
        // error set just above stays visible.
        if (_spentCode(failure))
            _changeMobile();
    }
    _setBusy(false);
}

// The code was accepted but no session came of it: the code is spent, so a new one must be asked for.
bool LoginScreen::_spentCode(std::exception_ptr failure)
{
    try {
        // Rethrown only to test its type.
        std::rethrow_exception(failure);
    } catch (const SessionCheckFailure &) {
        return true;
    } catch (...) {
        return false;
    }
}

void LoginScreen::_changeMobile()
{
    _code->clear();
    _setCodeStep(false);
}

void LoginScreen::_setCodeStep(bool codeStep)
{
    _codeStep = codeStep;
    _mobileStep->setVisible(!codeStep);
    _codeStepWidget->setVisible(codeStep);
    auto *field = codeStep ? _code : _mobile;
    setFocusProxy(field);
    // Focus moves only while visible; the proxy set above still lands focus in this field when the
    // screen is shown.
    if (isVisible())
        field->setFocus(Qt::OtherFocusReason);
}

void LoginScreen::_setBusy(bool busy)
{
    _busy = busy;
    _sendButton->setEnabled(!busy);
    _verifyButton->setEnabled(!busy);
    _changeMobileButton->setEnabled(!busy);
    // Both buttons go busy, even though only the current step's button is visible.
    if (busy) {
        // The progress arc takes the place of the label.
        _sendButton->setText({});
        _verifyButton->setText({});
        _sendBusy->start();
        _verifyBusy->start();
    } else {
        _sendBusy->stop();
        _verifyBusy->stop();
        // The icons are cleared once the indicators stop, and _retranslate puts back the labels
        // that busy mode emptied.
        _sendButton->setIcon({});
        _verifyButton->setIcon({});
        _retranslate();
        auto *field = _codeStep ? _code : _mobile;
        if (isVisible())
            field->setFocus(Qt::OtherFocusReason);
    }
}

void LoginScreen::_setError(const QString &text)
{
    _error->setText(text);
    _error->setVisible(!text.isEmpty());
}

QString LoginScreen::_messageOf(std::exception_ptr failure, const QString &fallback) const
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &apiFailure) {
        // The service's own message is shown as given; any other failure, a SessionCheckFailure
        // among them, shows the fallback.
        return apiFailure.message();
    } catch (...) {
        return fallback;
    }
}

void LoginScreen::_retranslate()
{
    const auto language = _state.languageCode();
    _title->setText(AppBranding::displayName(language));
    _subtitle->setText(AppStrings::authMobileTitle(language));
    _mobileLabel->setText(AppStrings::settingsMobile(language));
    // Accessible names come from the label texts and are set even while busy, so each control
    // keeps a name while its visible label is empty.
    _mobile->setAccessibleName(_mobileLabel->text());
    _codeLabel->setText(AppStrings::authCodeLabel(language));
    _code->setAccessibleName(_codeLabel->text());
    _changeMobileButton->setText(AppStrings::authChangeMobile(language));
    _changeMobileButton->setAccessibleName(_changeMobileButton->text());
    const auto sendText = AppStrings::authSendCode(language);
    const auto verifyText = AppStrings::authVerify(language);
    _sendButton->setAccessibleName(sendText);
    _verifyButton->setAccessibleName(verifyText);
    // While busy the labels stay empty, so a language change during a request puts no text over
    // the progress arc; _setBusy(false) calls this to restore them.
    if (!_busy) {
        _sendButton->setText(sendText);
        _verifyButton->setText(verifyText);
    }
}

void LoginScreen::_renderLogo()
{
    // Drawn at the device pixel ratio in the theme's primary colour, and drawn again on each
    // palette change.
    const qreal ratio = devicePixelRatioF();
    _logo->setPixmap(QPixmap::fromImage(AppBranding::logo(logoSize, ratio, ZelkoTheme::color(ThemeColor::primary))));
}

} // namespace zelko
