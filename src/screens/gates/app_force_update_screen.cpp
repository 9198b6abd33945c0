/*
 * Builds a full-window page that reports the installed and required versions, a message and an
 * optional download button, all from the remote configuration. The constructor lays out the
 * widgets and then fills them through the same two setters callers use later, so an updated
 * configuration or version refreshes the page in place. While the page is visible it filters every
 * event of the application and swallows Escape for its own window.
 */
#include "screens/gates/app_force_update_screen.h"

#include "core/content/app_strings.h"
#include "core/icons/zelko_icon.h"
#include "core/layout/centered_scroll_page.h"
#include "core/theme/paragraph_label.h"
#include "core/theme/theme_style_sheet.h"
#include "core/utils/external_link.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelko {

namespace {

constexpr int columnWidth = 460;

// Blank or whitespace-only versions show the shared placeholder instead of an empty row.
QString orMissing(const QString &value)
{
    const auto trimmed = value.trimmed();
    return trimmed.isEmpty() ? AppStrings::missingValue() : trimmed;
}

// A label at the start of the row and its value at the end.
QHBoxLayout *versionRow(const QString &label, ParagraphLabel *value)
{
    // The stretch between caption and value pushes them to opposite ends of the card.
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *caption = new ParagraphLabel(label, TextStyle::bodyMedium);
    caption->setColorRole(ThemeColor::muted);
    // The caption is short and stays on one line; a long value wraps instead.
    caption->setMinimumWidth(caption->sizeHint().width());
    row->addWidget(caption, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(value, 0, Qt::AlignVCenter);
    return row;
}

} // namespace

AppForceUpdateScreen::AppForceUpdateScreen(
    const RemoteForceUpdate &forceUpdate, const QString &installedVersion, QWidget *parent)
    : QWidget(parent)
    , _installed(new ParagraphLabel(TextStyle::bodyMedium))
    , _latest(new ParagraphLabel(TextStyle::titleMedium))
    , _message(new ParagraphLabel(TextStyle::bodyMedium))
    , _downloadButton(new QPushButton(AppStrings::forceUpdateDownload()))
{
    // The page fills this widget edge to edge; its content sits in a column at most columnWidth
    // wide.
    auto *page = new CenteredScrollPage(columnWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    auto *icon = new ZelkoIcon(ZelkoIconKind::systemUpdate, 80, ThemeColor::primary);
    auto *title = new ParagraphLabel(AppStrings::forceUpdateTitle(), TextStyle::titleLarge);
    title->setAlignment(Qt::AlignHCenter);

    _installed->setObjectName(QStringLiteral("installedVersion"));
    _latest->setObjectName(QStringLiteral("latestVersion"));
    _latest->setPixelSize(18);
    _latest->setWeight(700);
    _latest->setColorRole(ThemeColor::primary);

    auto *card = new QFrame;
    card->setProperty(StyleRole::property, StyleRole::card);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(20, 16, 20, 16);
    cardLayout->setSpacing(10);
    cardLayout->addLayout(versionRow(AppStrings::forceUpdateCurrentVersion(), _installed));
    cardLayout->addLayout(versionRow(AppStrings::forceUpdateNewVersion(), _latest));

    _message->setObjectName(QStringLiteral("forceUpdateMessage"));
    _message->setAlignment(Qt::AlignHCenter);
    _message->setColorRole(ThemeColor::muted);

    _downloadButton->setObjectName(QStringLiteral("forceUpdateDownload"));
    // The accessible name mirrors the fixed caption, set once since the text never changes here.
    _downloadButton->setAccessibleName(_downloadButton->text());
    // Tab focus only, so a click does not move focus onto the button.
    _downloadButton->setFocusPolicy(Qt::TabFocus);
    _downloadButton->setIconSize(QSize(20, 20));
    _downloadButton->setIcon(ZelkoIcons::icon(ZelkoIconKind::download, ThemeColor::onPrimary));
    connect(_downloadButton, &QPushButton::clicked, this, &AppForceUpdateScreen::_download);

    auto *column = page->column();
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    column->addWidget(title);
    column->addSpacing(24);
    column->addWidget(card);
    column->addSpacing(20);
    column->addWidget(_message);
    column->addSpacing(28);
    column->addWidget(_downloadButton);

    // The labels already exist from the initializer list, so the setters can fill them here.
    setInstalledVersion(installedVersion);
    setForceUpdate(forceUpdate);
}

void AppForceUpdateScreen::setForceUpdate(const RemoteForceUpdate &forceUpdate)
{
    // The address is trimmed so that a whitespace-only value counts as no address and hides the
    // button.
    _storeUrl = forceUpdate.storeUrl.trimmed();
    _latest->setText(orMissing(forceUpdate.displayVersion()));
    const auto message = forceUpdate.message.trimmed();
    // An empty or blank message falls back to the generic text.
    _message->setText(message.isEmpty() ? AppStrings::forceUpdateFallbackMessage() : message);
    // Without an address there is nothing to open, so the button is hidden rather than disabled.
    _downloadButton->setVisible(!_storeUrl.isEmpty());
}

void AppForceUpdateScreen::setInstalledVersion(const QString &installedVersion)
{
    _installed->setText(orMissing(installedVersion));
}

void AppForceUpdateScreen::_download()
{
    openExternalLink(_storeUrl);
}

bool AppForceUpdateScreen::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    // ShortcutOverride is included so Escape is caught before any shortcut bound to it can fire.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride)
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        const auto *target = qobject_cast<QWidget *>(watched);
        // The filter sees events of every window; only widgets in this screen's window lose
        // Escape, so other windows keep it.
        if (target && target->window() == window()) {
            event->accept();
            // Returning true stops the event from reaching the widget it was meant for.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppForceUpdateScreen::showEvent(QShowEvent *event)
{
    // Escape goes to whatever has focus and then up to its window (a dialog would close); the screen
    // takes it first, whichever widget of its window receives it.
    qApp->installEventFilter(this);
    QWidget::showEvent(event);
}

void AppForceUpdateScreen::hideEvent(QHideEvent *event)
{
    // Removing the filter on hide limits the Escape block to the time the screen is shown.
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

} // namespace zelko
