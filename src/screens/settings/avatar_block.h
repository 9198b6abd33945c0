#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace zelko {

class AuthenticatedAvatar;
class ButtonBusyIndicator;

// The account's picture in an 88-point circle (its initials while there is none), the button that
// chooses a new one, and the size limit under it.
class AvatarBlock : public QWidget
{
    Q_OBJECT

public:
    static constexpr int diameter = 88;

    explicit AvatarBlock(QWidget *parent = nullptr);

    void setLanguage(const QString &languageCode);
    void setAvatar(const QString &url, const QString &initials);
    // The button is disabled and shows a progress indicator instead of its text.
    void setUploading(bool uploading);

    AuthenticatedAvatar *avatar() const { return _avatar; }
    QLabel *initials() const { return _initials; }
    QPushButton *pickButton() const { return _pickButton; }
    QLabel *hint() const { return _hint; }

Q_SIGNALS:
    void pickRequested();

private:
    QLabel *_initials;
    AuthenticatedAvatar *_avatar;
    QPushButton *_pickButton;
    ButtonBusyIndicator *_busy;
    QLabel *_hint;
};

} // namespace zelko
