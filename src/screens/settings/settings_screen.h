#pragma once

#include "core/utils/birth_date_parts.h"
#include "models/user_settings.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

namespace zelko {

class AppState;
class AvatarBlock;
class BirthDateSelects;
class BoundedTextEdit;
class FieldRow;
class SettingsHeader;

// The account page: profile fields, birth date, avatar, theme, language and log-out. It reads the
// settings when it opens and follows every change the state announces.
//
// Saving is possible only once the settings have been read: an empty form saved after a failed read
// would erase the profile on the service. A failed read therefore shows the error with a retry.
class SettingsScreen : public QWidget
{
    Q_OBJECT

public:
    // An avatar larger than this is refused before anything is sent.
    static constexpr qint64 maxAvatarBytes = 5'242'880;

    explicit SettingsScreen(AppState &state, QWidget *parent = nullptr);

    // The steps after the file dialog: checks and uploads the chosen file.
    QCoro::Task<void> uploadAvatarFile(QString filePath);

    bool isLoading() const { return _isLoading; }
    bool isSaving() const { return _isSaving; }
    bool isUploadingAvatar() const { return _isUploadingAvatar; }
    bool isChangingLocale() const { return _isChangingLocale; }
    const std::optional<QString> &error() const { return _error; }
    QString theme() const { return _theme; }
    const BirthDateParts &birthParts() const { return _birthParts; }

    SettingsHeader *header() const { return _header; }
    AvatarBlock *avatarBlock() const { return _avatar; }
    BirthDateSelects *birthDateSelects() const { return _birthSelects; }
    QLineEdit *firstNameField() const { return _firstName; }
    QLineEdit *lastNameField() const { return _lastName; }
    QLineEdit *emailField() const { return _email; }
    QLineEdit *mobileField() const { return _mobile; }
    BoundedTextEdit *addressField() const { return _address; }
    QLineEdit *postalCodeField() const { return _postalCode; }
    QLineEdit *nationalIdField() const { return _nationalId; }
    QList<FieldRow *> fieldRows() const { return _rows; }
    QLabel *errorLine() const { return _errorLine; }
    QPushButton *retryButton() const { return _retry; }
    QPushButton *saveButton() const { return _save; }
    QPushButton *logoutButton() const { return _logout; }

Q_SIGNALS:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<void> _load();
    QCoro::Task<void> _saveProfile();
    QCoro::Task<void> _pickAvatar();
    QCoro::Task<void> _changeLocale(QString languageCode);
    QCoro::Task<void> _changeTheme(QString theme);
    void _applySettings(const UserSettings &settings);
    void _setBirthPart(int part, const QString &value);
    void _render();
    QString _language() const;
    QString _birthLocale() const;

    AppState &_state;
    bool _isLoading = true;
    bool _isSaving = false;
    bool _isUploadingAvatar = false;
    bool _isChangingLocale = false;
    // Whether the form holds what the service has: only then may it be saved.
    bool _loaded = false;
    std::optional<QString> _error;
    QString _theme = QStringLiteral("light");
    QString _avatarUrl;
    QString _initials = QStringLiteral("?");
    BirthDateParts _birthParts;

    QStackedLayout *_stack;
    SettingsHeader *_header;
    QLabel *_errorLine;
    QPushButton *_retry;
    QLabel *_profileTitle;
    AvatarBlock *_avatar;
    QLineEdit *_firstName;
    QLineEdit *_lastName;
    QLineEdit *_mobile;
    QLineEdit *_email;
    BoundedTextEdit *_address;
    QLineEdit *_postalCode;
    QLineEdit *_nationalId;
    QList<FieldRow *> _rows;
    QList<QPair<QLabel *, QString (*)(const QString &)>> _captions;
    QLabel *_birthCaption;
    BirthDateSelects *_birthSelects;
    QPushButton *_save;
    QPushButton *_logout;
};

} // namespace zelko
