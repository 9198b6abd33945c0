/*
 * Builds the account page and drives it from a handful of fields that only `_render` turns into
 * widget state. Each async step (load, save, avatar upload, language and theme change) sets its
 * busy flag, clears or sets `_error`, renders, awaits `AppState`, then checks a `QPointer` because
 * the page may be deleted during the await, and renders again. State changes that `AppState`
 * announces also reach `_render` through a `CoalescedRefresh`. `_loaded` gates saving: it becomes
 * true only after the settings are read, and it drops back to false when a language switch
 * succeeds but the reload after it fails. The stacked layout shows a spinner while `_isLoading` is
 * set and the form otherwise.
 */
#include "screens/settings/settings_screen.h"

#include "core/api/api_exception.h"
#include "core/content/app_strings.h"
#include "core/icons/button_busy_indicator.h"
#include "core/icons/zelko_icons.h"
#include "core/theme/progress_spinner.h"
#include "core/theme/theme_style_sheet.h"
#include "core/utils/profile_birth_date.h"
#include "providers/app_state.h"
#include "screens/auth/mobile_digits_validator.h"
#include "screens/home/coalesced_refresh.h"
#include "screens/home/state_actions.h"
#include "screens/settings/avatar_block.h"
#include "screens/settings/birth_date_selects.h"
#include "screens/settings/bounded_text_edit.h"
#include "screens/settings/field_row.h"
#include "screens/settings/settings_header.h"
#include "widgets/snack_bar.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zelko {

namespace {

// Caps the width of the form column inside the scroll area, so the fields do not stretch across a
// wide window.
constexpr int contentMaxWidth = 760;

// A `maxLength` of zero or below keeps `QLineEdit`'s default limit; the mobile field uses this,
// since it is read-only and never sent.
QLineEdit *lineField(const char *name, int maxLength)
{
    auto *field = new QLineEdit;
    field->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        field->setMaxLength(maxLength);
    return field;
}

// The caption's text is left empty here; `_render` fills it in the current language.
QLabel *caption()
{
    auto *label = new QLabel;
    label->setProperty(TextTone::property, TextTone::muted);
    return label;
}

// Maps the theme mode `AppState` applies back to the header's "light"/"dark" keys; any mode other
// than dark counts as light.
QString themeInForce(const AppState &state)
{
    return state.themeMode() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// Whether the avatar file can be read at all: the upload would otherwise fail with the file system's
// own words, in whatever language the system speaks.
bool readable(const QString &path)
{
    // Only a probe: the file closes when `file` leaves scope, and the upload reads the path
    // itself.
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

} // namespace

// The child widgets are created without a parent and are adopted when the layouts below take them.
// `_stack` stays null until the body creates it, so nothing may call `_render` before that point;
// `_load` is called last for this reason.
SettingsScreen::SettingsScreen(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _stack(nullptr)
    , _header(new SettingsHeader)
    , _errorLine(new QLabel)
    , _retry(new QPushButton)
    , _profileTitle(new QLabel)
    , _avatar(new AvatarBlock)
    , _firstName(lineField("settingsFirstName", 80))
    , _lastName(lineField("settingsLastName", 80))
    , _mobile(lineField("settingsMobile", 0))
    , _email(lineField("settingsEmail", 191))
    , _address(new BoundedTextEdit(500, 2))
    , _postalCode(lineField("settingsPostalCode", 10))
    , _nationalId(lineField("settingsNationalId", 10))
    , _birthCaption(caption())
    , _birthSelects(new BirthDateSelects)
    , _save(new QPushButton)
    , _logout(new QPushButton)
{
    // Strong focus lets the page receive key presses, so Escape reaches `keyPressEvent`.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    // The mobile number identifies the account: shown, never edited or sent.
    _mobile->setReadOnly(true);
    // With no focus and disabled, the mobile field drops out of the tab order and cannot be
    // selected for editing.
    _mobile->setFocusPolicy(Qt::NoFocus);
    _mobile->setEnabled(false);
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    _address->setObjectName(QStringLiteral("settingsAddress"));
    // These fields hold Latin letters and digits, so they keep left-to-right even when `_render`
    // turns the page right-to-left for Persian; a widget with an explicitly set direction does not
    // inherit its parent's.
    for (QLineEdit *field : { _mobile, _email, _postalCode, _nationalId })
        field->setLayoutDirection(Qt::LeftToRight);
    for (QLineEdit *field : { _mobile, _email, _postalCode, _nationalId })
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (QLineEdit *field : { _postalCode, _nationalId }) {
        // The validator is parented to its field, so it is deleted with the field.
        field->setValidator(new MobileDigitsValidator(field));
        field->setInputMethodHints(Qt::ImhDigitsOnly);
    }

    _errorLine->setObjectName(QStringLiteral("settingsError"));
    _errorLine->setWordWrap(true);
    _errorLine->setProperty(TextTone::property, TextTone::error);
    _retry->setObjectName(QStringLiteral("settingsRetry"));
    _retry->setProperty(ButtonVariant::property, ButtonVariant::text);
    _retry->setIcon(ZelkoIcons::icon(ZelkoIconKind::refresh, ThemeColor::text));
    _retry->setCursor(Qt::PointingHandCursor);
    // Retry reruns the whole read; `_render` shows the button only while the form is unread and an
    // error is showing.
    connect(_retry, &QPushButton::clicked, this, [this] { _load(); });

    auto *card = new QFrame;
    card->setProperty(StyleRole::property, StyleRole::card);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(20, 20, 20, 20);
    cardLayout->setSpacing(16);
    _profileTitle->setFont(ZelkoTheme::font(TextStyle::titleMedium));
    cardLayout->addWidget(_profileTitle);
    cardLayout->addWidget(_avatar);
    // Each caption is stored with its label function so that `_render` can re-text every caption
    // when the language changes. The mobile caption is recognised by comparing that function
    // pointer.
    const auto addRow = [&](QList<std::pair<QWidget *, QString (*)(const QString &)>> fields) {
        auto *row = new FieldRow;
        for (const auto &[input, label] : fields) {
            QLabel *text = caption();
            _captions.append({ text, label });
            row->addField(labeledField(text, input));
        }
        _rows.append(row);
        cardLayout->addWidget(row);
    };
    addRow({ { _firstName, &AppStrings::settingsFirstName }, { _lastName, &AppStrings::settingsLastName } });
    addRow({ { _mobile, &AppStrings::settingsMobile }, { _email, &AppStrings::settingsEmail } });
    addRow({ { _address, &AppStrings::settingsAddress } });
    addRow({ { _postalCode, &AppStrings::settingsPostalCode }, { _nationalId, &AppStrings::settingsNationalId } });
    cardLayout->addWidget(_birthCaption);
    cardLayout->addWidget(_birthSelects);
    _save->setObjectName(QStringLiteral("settingsSave"));
    _save->setCursor(Qt::PointingHandCursor);
    // The indicator becomes a child of `_save`; `_render` finds it again with `findChild` and
    // expects it to be there.
    new ButtonBusyIndicator(_save, ThemeColor::onPrimary);
    cardLayout->addWidget(_save);

    _logout->setObjectName(QStringLiteral("settingsLogout"));
    _logout->setProperty(ButtonVariant::property, ButtonVariant::text);
    _logout->setIcon(ZelkoIcons::icon(ZelkoIconKind::logout, ThemeColor::error));
    _logout->setCursor(Qt::PointingHandCursor);

    auto *column = new QWidget;
    column->setMaximumWidth(contentMaxWidth);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(16, 16, 16, 24);
    columnLayout->setSpacing(16);
    auto *errorBox = new QHBoxLayout;
    errorBox->addWidget(_errorLine, 1);
    errorBox->addWidget(_retry);
    columnLayout->addLayout(errorBox);
    columnLayout->addWidget(card);
    columnLayout->addWidget(_logout);
    columnLayout->addStretch();
    auto *centred = new QWidget;
    auto *centredLayout = new QHBoxLayout(centred);
    centredLayout->setContentsMargins(0, 0, 0, 0);
    centredLayout->addWidget(column);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setProperty(StyleRole::property, StyleRole::page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(centred);

    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(_header);
    contentLayout->addWidget(scroll, 1);

    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new ProgressSpinner(36, 3.5), 0, Qt::AlignCenter);

    // Index 0 is the spinner and index 1 the form; `_render` selects between them by `_isLoading`.
    _stack = new QStackedLayout(this);
    _stack->addWidget(loading);
    _stack->addWidget(content);

    connect(_header, &SettingsHeader::closeRequested, this, &SettingsScreen::closeRequested);
    connect(_header, &SettingsHeader::themeChosen, this, [this](const QString &theme) { _changeTheme(theme); });
    connect(_header, &SettingsHeader::languageChosen, this, [this](const QString &code) { _changeLocale(code); });
    connect(_avatar, &AvatarBlock::pickRequested, this, [this] { _pickAvatar(); });
    connect(_birthSelects, &BirthDateSelects::partChosen, this,
        [this](BirthDateSelects::Part part, const QString &value) { _setBirthPart(int(part), value); });
    connect(_save, &QPushButton::clicked, this, [this] { _saveProfile(); });
    connect(_logout, &QPushButton::clicked, this, [this] { StateActions::logout(_state); });

    // State changes reach `_render` through this object rather than straight from the signal.
    auto *coalesced = new CoalescedRefresh([this] { _render(); }, this);
    connect(&_state, &AppState::changed, coalesced, &CoalescedRefresh::request);
    // The returned task is not kept: the read runs on its own and updates the page when it
    // resumes.
    _load();
}

QString SettingsScreen::_language() const
{
    return _state.languageCode();
}

QString SettingsScreen::_birthLocale() const
{
    // Any language other than English uses the "fa" birth-date locale.
    return AppStrings::isEn(_language()) ? QStringLiteral("en") : QStringLiteral("fa");
}

void SettingsScreen::keyPressEvent(QKeyEvent *event)
{
    // Escape is consumed here and not passed on to the base class.
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Fills the inputs and fields but does not render; every caller calls `_render` afterwards. A
// theme other than "dark" reads as light, and empty initials show "?". The birth parts are
// sanitized against the locale carried in the settings, not the page's current language.
void SettingsScreen::_applySettings(const UserSettings &settings)
{
    _firstName->setText(settings.firstName);
    _lastName->setText(settings.lastName);
    _email->setText(settings.email);
    _address->setPlainText(settings.address);
    _postalCode->setText(settings.postalCode);
    _nationalId->setText(settings.nationalId);
    _mobile->setText(settings.mobile);
    _theme = settings.theme == u"dark" ? QStringLiteral("dark") : QStringLiteral("light");
    _avatarUrl = settings.avatarUrl;
    _initials = settings.initials.isEmpty() ? QStringLiteral("?") : settings.initials;
    _birthParts = ProfileBirthDate::sanitizeParts(
        settings.birthDateParts, AppStrings::isEn(settings.locale) ? QStringLiteral("en") : QStringLiteral("fa"));
}

QCoro::Task<void> SettingsScreen::_load()
{
    // After each `co_await` the page may be gone; `self` is then null, and the code returns before
    // touching any member.
    const QPointer<SettingsScreen> self(this);
    _isLoading = true;
    _error.reset();
    _render();
    // No value means success. An empty text means an error without a message, which is replaced by
    // the localized "load failed" text; any other text is the service's own message and is shown
    // as it is.
    std::optional<QString> failure;
    try {
        const UserSettings settings = co_await _state.loadSettings();
        if (!self)
            co_return;
        _applySettings(settings);
        _loaded = true;
    } catch (const ApiException &exception) {
        failure = exception.message();
    } catch (...) {
        failure = QString();
    }
    if (!self)
        co_return;
    if (failure)
        _error = failure->isEmpty() ? AppStrings::settingsLoadFailed(_language()) : *failure;
    // Loading ends on failure too, so the form appears with the error. After a failed first read
    // `_loaded` is still false, so Save stays disabled and Retry shows.
    _isLoading = false;
    _render();
}

QCoro::Task<void> SettingsScreen::_saveProfile()
{
    // Stops a save before the first successful read and a second save while one is running. The
    // disabled button already blocks both through the interface; this also covers other callers.
    if (!_loaded || _isSaving)
        co_return;
    const QPointer<SettingsScreen> self(this);
    _isSaving = true;
    _error.reset();
    _render();
    std::optional<QString> failure;
    try {
        // Values are trimmed before sending. The mobile number is never sent. The birth date is
        // formatted in the birth locale of the current language, and the theme on the switch is
        // saved with the profile.
        co_await _state.saveProfile(_firstName->text().trimmed(), _lastName->text().trimmed(), _email->text().trimmed(),
            _address->toPlainText().trimmed(), _postalCode->text().trimmed(), _nationalId->text().trimmed(),
            ProfileBirthDate::formatForApi(_birthParts, _birthLocale()), _theme);
    } catch (const ApiException &exception) {
        failure = exception.message();
    } catch (...) {
        failure = QString();
    }
    if (!self)
        co_return;
    if (failure)
        _error = failure->isEmpty() ? AppStrings::settingsSaveFailed(_language()) : *failure;
    else
        SnackBar::showNotice(this, AppStrings::settingsProfileSaved(_language()));
    _isSaving = false;
    _render();
}

QCoro::Task<void> SettingsScreen::_pickAvatar()
{
    const QPointer<SettingsScreen> self(this);
    // The dialog runs its own event loop, so the page may be destroyed while it is open; an empty
    // path means the user cancelled.
    const QString path = QFileDialog::getOpenFileName(this, AppStrings::settingsAvatarPick(_language()), QString(),
        QStringLiteral("(*.bmp *.gif *.jpeg *.jpg *.png)"));
    if (!self || path.isEmpty())
        co_return;
    co_await uploadAvatarFile(path);
}

// Public, so a path can be uploaded without the dialog. A second upload is ignored while one runs.
// The size check comes before anything else: a file of 6,291,456 bytes exceeds 5,242,880, so it
// only sets the error and returns, and the busy flag is never raised. A missing file has size 0
// and passes this check, then fails `readable` and gets the generic upload error.
QCoro::Task<void> SettingsScreen::uploadAvatarFile(QString filePath)
{
    if (_isUploadingAvatar)
        co_return;
    const QFileInfo file(filePath);
    if (file.size() > maxAvatarBytes) {
        _error = AppStrings::settingsAvatarTooLarge(_language());
        _render();
        co_return;
    }
    const QPointer<SettingsScreen> self(this);
    _isUploadingAvatar = true;
    _error.reset();
    _render();
    std::optional<QString> failure;
    if (!readable(filePath)) {
        failure = QString();
    } else {
        try {
            co_await _state.uploadAvatar(filePath, file.fileName());
        } catch (const ApiException &exception) {
            failure = exception.message();
        } catch (...) {
            failure = QString();
        }
    }
    if (!self)
        co_return;
    if (failure) {
        _error = failure->isEmpty() ? AppStrings::settingsAvatarUploadFailed(_language()) : *failure;
    } else if (const auto &settings = _state.settings()) {
        _avatarUrl = settings->avatarUrl;
        _initials = settings->initials.isEmpty() ? QStringLiteral("?") : settings->initials;
    }
    _isUploadingAvatar = false;
    _render();
}

// Two awaits: switch the language, then reread the settings, since the birth date depends on the
// locale. The birth parts are emptied while the switch runs. There are three outcomes. If both
// steps succeed, the fresh settings are applied. If the switch fails, the old parts come back. If
// the switch succeeds but the reload fails, the form is marked unread and the error with Retry
// shows.
QCoro::Task<void> SettingsScreen::_changeLocale(QString languageCode)
{
    const QPointer<SettingsScreen> self(this);
    const BirthDateParts before = _birthParts;
    _isChangingLocale = true;
    _birthParts = {};
    _render();
    bool languageChanged = false;
    std::optional<QString> reloadFailure;
    try {
        co_await _state.setLocale(languageCode);
        if (!self)
            co_return;
        languageChanged = true;
        const UserSettings settings = co_await _state.loadSettings();
        if (!self)
            co_return;
        _applySettings(settings);
        _loaded = true;
    } catch (const ApiException &exception) {
        reloadFailure = exception.message();
    } catch (...) {
        reloadFailure = QString();
    }
    if (!self)
        co_return;
    if (reloadFailure && !languageChanged) {
        // The language stayed: so did the birth date, which a save would otherwise erase.
        _birthParts = before;
    } else if (reloadFailure) {
        // The birth date in the new calendar is unknown: the form must be read again before a save.
        _loaded = false;
        _error = reloadFailure->isEmpty() ? AppStrings::settingsLoadFailed(_language()) : *reloadFailure;
    }
    _isChangingLocale = false;
    _render();
}

// The switch moves at once, before the state has applied the theme. On success nothing more
// happens here; on any failure the switch is set back to the theme in force, and no error is
// shown.
QCoro::Task<void> SettingsScreen::_changeTheme(QString theme)
{
    const QPointer<SettingsScreen> self(this);
    _theme = theme;
    _render();
    bool failed = false;
    try {
        co_await _state.setTheme(theme);
    } catch (...) {
        failed = true;
    }
    if (!self || !failed)
        co_return;
    // The switch marks the theme the application shows, not the one that could not be applied.
    _theme = themeInForce(_state);
    _render();
}

// `part` comes from `BirthDateSelects::Part` cast to `int`: 0 is the year, 1 the month and
// anything else the day. When a year or month change leaves a numeric day outside the days offered
// for that year and month, the day is cleared. For example, day "31" stays only if `dayOptions`
// still contains 31. Empty year or month texts are passed as unknown (`nullopt`).
void SettingsScreen::_setBirthPart(int part, const QString &value)
{
    BirthDateParts parts = _birthParts;
    (part == 0 ? parts.year : part == 1 ? parts.month : parts.day) = value;
    bool isNumber = false;
    const int day = parts.day.toInt(&isNumber);
    if (!parts.day.isEmpty() && isNumber) {
        const auto optional
            = [](const QString &text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); };
        if (!ProfileBirthDate::dayOptions(_birthLocale(), optional(parts.year), optional(parts.month)).contains(day))
            parts.day.clear();
    }
    _birthParts = ProfileBirthDate::sanitizeParts(parts, _birthLocale());
    _render();
}

// Rebuilds every visible text and state from the fields and the current language, so it can run as
// often as needed once the constructor has created `_stack`.
void SettingsScreen::_render()
{
    const QString language = _language();
    // Direction follows the language; the fields set left-to-right in the constructor keep it.
    setLayoutDirection(AppStrings::isEn(language) ? Qt::LeftToRight : Qt::RightToLeft);
    _stack->setCurrentIndex(_isLoading ? 0 : 1);

    _header->setState(language, _theme);
    _errorLine->setVisible(_error.has_value());
    _errorLine->setText(_error.value_or(QString()));
    // Retry shows only while the form has not been read and an error is showing. A save or upload
    // error on a loaded form shows without it.
    _retry->setVisible(!_loaded && _error.has_value());
    _retry->setText(AppStrings::settingsLoadRetry(language));
    _profileTitle->setText(AppStrings::settingsProfile(language));

    _avatar->setLanguage(language);
    _avatar->setAvatar(_avatarUrl, _initials);
    _avatar->setUploading(_isUploadingAvatar);

    for (const auto &[label, text] : _captions) {
        // Every caption except the mobile one is marked optional.
        const bool optional = text != &AppStrings::settingsMobile;
        label->setText(optional ? AppStrings::settingsLabelOptional(language, text(language)) : text(language));
    }
    _birthCaption->setText(AppStrings::settingsLabelOptional(language, AppStrings::settingsBirthDate(language)));
    _birthSelects->setBusy(_isChangingLocale);
    // The parts are sanitized again against the current language's birth locale before the selects
    // show them.
    _birthSelects->setState(language, ProfileBirthDate::sanitizeParts(_birthParts, _birthLocale()));

    _save->setEnabled(_loaded && !_isSaving);
    // While saving, the text is emptied so the busy indicator shows alone on the button.
    _save->setText(_isSaving ? QString() : AppStrings::settingsSaveProfile(language));
    // `busy` is the indicator made in the constructor and is used without a null check.
    auto *busy = _save->findChild<ButtonBusyIndicator *>();
    if (_isSaving) {
        busy->start();
    } else if (busy->isRunning()) {
        busy->stop();
        // The save button has no icon of its own, so the icon is cleared once the indicator stops.
        _save->setIcon(QIcon());
    }
    _logout->setText(AppStrings::commonLogout(language));
}

} // namespace zelko
