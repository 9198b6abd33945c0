/*
 * Shows the maintenance title and message, with fallbacks for blank text, and a retry button that
 * calls back to the owner. The owner reports whether the retry is running through setRetryRunning,
 * which switches the button between an enabled retry action and a disabled checking state with a
 * busy indicator. Both setters are also used by the constructor to set the first state.
 */
#include "screens/gates/app_maintenance_screen.h"

#include "core/content/app_strings.h"
#include "core/icons/button_busy_indicator.h"
#include "core/icons/zelko_icon.h"
#include "core/layout/centered_scroll_page.h"
#include "core/theme/paragraph_label.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace zelko {

namespace {

constexpr int columnWidth = 420;

} // namespace

AppMaintenanceScreen::AppMaintenanceScreen(
    const RemoteMaintenance &maintenance, std::function<void()> onRetry, bool retryRunning, QWidget *parent)
    : QWidget(parent)
    , _onRetry(std::move(onRetry))
    , _title(new ParagraphLabel(TextStyle::titleLarge))
    , _message(new ParagraphLabel(TextStyle::bodyMedium))
    , _retry(new QPushButton)
{
    auto *page = new CenteredScrollPage(columnWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    auto *icon = new ZelkoIcon(ZelkoIconKind::construction, 64, ThemeColor::primary);
    _title->setObjectName(QStringLiteral("maintenanceTitle"));
    _title->setAlignment(Qt::AlignHCenter);
    _message->setObjectName(QStringLiteral("maintenanceMessage"));
    _message->setAlignment(Qt::AlignHCenter);
    _message->setColorRole(ThemeColor::muted);

    _retry->setObjectName(QStringLiteral("maintenanceRetry"));
    _retry->setFocusPolicy(Qt::TabFocus);
    _retry->setIconSize(QSize(20, 20));
    // The indicator must exist before setRetryRunning is called at the end of the constructor.
    _busy = new ButtonBusyIndicator(_retry, ThemeColor::onPrimary);
    connect(_retry, &QPushButton::clicked, this, [this] {
        // An empty callback is allowed; the click then does nothing.
        if (_onRetry)
            _onRetry();
    });

    auto *column = page->column();
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(_title);
    column->addSpacing(12);
    column->addWidget(_message);
    column->addSpacing(32);
    column->addWidget(_retry);

    setMaintenance(maintenance);
    // The button is created without text, so this call also gives it its first caption and icon.
    setRetryRunning(retryRunning);
}

void AppMaintenanceScreen::setMaintenance(const RemoteMaintenance &maintenance)
{
    const auto title = maintenance.title.trimmed();
    const auto message = maintenance.message.trimmed();
    _title->setText(title.isEmpty() ? AppStrings::maintenanceFallbackTitle() : title);
    _message->setText(message.isEmpty() ? AppStrings::maintenanceFallbackMessage() : message);
}

void AppMaintenanceScreen::setRetryRunning(bool running)
{
    // Disabling while running keeps repeated clicks from starting overlapping retries.
    _retry->setEnabled(!running);
    _retry->setText(running ? AppStrings::maintenanceChecking() : AppStrings::maintenanceRetry());
    // The accessible name follows the caption, so it also says when a check is running.
    _retry->setAccessibleName(_retry->text());
    if (running) {
        _busy->start();
    } else {
        _busy->stop();
        // The refresh icon is set only in the idle branch; while running the indicator is started
        // instead.
        _retry->setIcon(ZelkoIcons::icon(ZelkoIconKind::refresh, ThemeColor::onPrimary));
    }
}

} // namespace zelko
