/*
 * Places the account avatar beside a column holding the pick button and the size-limit hint. The
 * initials label is handed to the avatar when it is created, and setAvatar updates both the
 * initials and the picture URL. The button keeps its caption in its accessible name. That lets
 * setUploading blank the text while a busy indicator runs and restore it afterwards. The button
 * has no text until setLanguage first sets that name.
 */
#include "screens/settings/avatar_block.h"

#include "core/content/app_strings.h"
#include "core/icons/button_busy_indicator.h"
#include "core/theme/theme_style_sheet.h"
#include "widgets/authenticated_avatar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelko {

AvatarBlock::AvatarBlock(QWidget *parent)
    : QWidget(parent)
    , _initials(new QLabel)
    , _avatar(nullptr)
    , _pickButton(new QPushButton)
    , _busy(nullptr)
    , _hint(new QLabel)
{
    _initials->setObjectName(QStringLiteral("avatarInitials"));
    _initials->setAlignment(Qt::AlignCenter);
    _initials->setFont(ZelkoTheme::font(TextStyle::titleLarge));
    // The circle itself shows while there is no picture: a soft disc in the theme's own colours.
    _initials->setStyleSheet(
        QStringLiteral("QLabel { background-color: palette(alternate-base); border: 1px solid palette(mid);"
                       " border-radius: %1px; }")
            .arg(diameter / 2));
    // Starts with no URL; setAvatar supplies one later.
    _avatar = new AuthenticatedAvatar(QString(), _initials);
    _avatar->setObjectName(QStringLiteral("settingsAvatar"));
    _avatar->setClip(AuthenticatedAvatar::Clip::circle);
    _avatar->setFixedSize(diameter, diameter);

    _pickButton->setObjectName(QStringLiteral("settingsAvatarPick"));
    _pickButton->setCursor(Qt::PointingHandCursor);
    connect(_pickButton, &QPushButton::clicked, this, &AvatarBlock::pickRequested);
    _busy = new ButtonBusyIndicator(_pickButton, ThemeColor::onPrimary);

    _hint->setObjectName(QStringLiteral("settingsAvatarLimit"));
    _hint->setProperty(TextTone::property, TextTone::muted);
    _hint->setFont(ZelkoTheme::font(TextStyle::bodySmall));

    auto *side = new QVBoxLayout;
    side->setSpacing(6);
    side->addStretch();
    side->addWidget(_pickButton, 0, Qt::AlignLeading);
    side->addWidget(_hint);
    side->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(_avatar);
    layout->addLayout(side, 1);
}

void AvatarBlock::setLanguage(const QString &languageCode)
{
    _pickButton->setAccessibleName(AppStrings::settingsAvatarPick(languageCode));
    // While uploading the button is disabled and its text stays empty; only the stored caption
    // changes, and setUploading(false) shows it.
    if (_pickButton->isEnabled())
        _pickButton->setText(_pickButton->accessibleName());
    _hint->setText(AppStrings::settingsAvatarLimit(languageCode));
}

void AvatarBlock::setAvatar(const QString &url, const QString &initials)
{
    _initials->setText(initials);
    _avatar->setUrl(url);
}

void AvatarBlock::setUploading(bool uploading)
{
    _pickButton->setEnabled(!uploading);
    // The accessible name is the only source of the caption, so it comes back in the current
    // language.
    _pickButton->setText(uploading ? QString() : _pickButton->accessibleName());
    if (uploading)
        _busy->start();
    else if (_busy->isRunning()) {
        _busy->stop();
        _pickButton->setIcon(QIcon());
    }
}

} // namespace zelko
