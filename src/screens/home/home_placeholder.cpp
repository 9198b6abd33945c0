/*
 * Lays out a scrollable centred column, 420 pixels wide, holding the display name and a logout
 * button, and puts an announcement banner above it when the state says to show one. It refreshes
 * on every AppState::changed: the texts and the icon follow the language and the profile, and the
 * banner is rebuilt only when its content key changes. Logout and dismissal run as coroutines that
 * hold the state through a QPointer, so if the state is already gone they do nothing.
 */
#include "screens/home/home_placeholder.h"

#include "core/branding/app_branding.h"
#include "core/content/app_strings.h"
#include "core/icons/zelko_icons.h"
#include "core/layout/centered_scroll_page.h"
#include "core/theme/paragraph_label.h"
#include "providers/app_state.h"
#include "widgets/app_announcement_banner.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelko {

namespace {

constexpr int columnWidth = 420;

// The guard is checked once, before awaiting; a cleared pointer skips the call entirely.
QCoro::Task<void> logOut(QPointer<AppState> state)
{
    if (state)
        co_await state->logout();
}

QCoro::Task<void> dismissAnnouncement(QPointer<AppState> state)
{
    if (state)
        co_await state->dismissAnnouncement();
}

// The announcement as a whole: what the banner shows, so a new revision or text rebuilds it.
QString announcementKey(const RemoteAnnouncement &announcement)
{
    // The fields are joined with a separator character, so a change in any one of them, the
    // dismissible flag included, changes the key.
    return QStringList { announcement.title, announcement.message, announcement.url,
        announcement.dismissible ? QStringLiteral("1") : QStringLiteral("0") }
        .join(QChar(0x1F));
}

} // namespace

HomePlaceholder::HomePlaceholder(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _layout(new QVBoxLayout(this))
    , _name(new ParagraphLabel(TextStyle::titleLarge))
    , _logout(new QPushButton)
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    auto *page = new CenteredScrollPage(columnWidth);
    _layout->addWidget(page, 1);

    _name->setObjectName(QStringLiteral("homeDisplayName"));
    _name->setAlignment(Qt::AlignHCenter);
    _logout->setObjectName(QStringLiteral("homeLogout"));
    connect(_logout, &QPushButton::clicked, this, [this] { logOut(QPointer<AppState>(&_state)); });

    auto *column = page->column();
    column->addWidget(_name);
    column->addSpacing(32);
    column->addWidget(_logout);

    connect(&_state, &AppState::changed, this, &HomePlaceholder::_refresh);
    _refresh();
}

void HomePlaceholder::_refresh()
{
    const auto language = _state.languageCode();
    const auto &profile = _state.profile();
    // A missing profile or a blank name falls back to the branded app name for the current
    // language.
    const auto name = profile ? profile->displayName.trimmed() : QString();
    _name->setText(name.isEmpty() ? AppBranding::displayName(language) : name);
    _logout->setText(AppStrings::commonLogout(language));
    _logout->setAccessibleName(_logout->text());
    _logout->setIcon(ZelkoIcons::icon(ZelkoIconKind::logout, ThemeColor::onPrimary));
    _refreshBanner();
}

void HomePlaceholder::_refreshBanner()
{
    const bool show = _state.showAnnouncementBanner();
    const auto key = show ? announcementKey(_state.remoteConfig().announcement) : QString();
    // The same announcement is still due, so the existing banner is kept as it is.
    if (show && _banner && key == _bannerKey)
        return;
    if (_banner) {
        // The old banner is deleted later, from the event loop. The pointer is cleared at once, so
        // after a dismissal _banner stays null and _bannerKey becomes empty.
        _banner->deleteLater();
        _banner = nullptr;
    }
    _bannerKey = key;
    if (!show)
        return;
    _banner = new AppAnnouncementBanner(
        _state.remoteConfig().announcement, [state = QPointer<AppState>(&_state)] { dismissAnnouncement(state); });
    _banner->setObjectName(QStringLiteral("homeAnnouncement"));
    // Index 0 puts the banner above the scroll page, outside the scrolled column.
    _layout->insertWidget(0, _banner);
}

} // namespace zelko
