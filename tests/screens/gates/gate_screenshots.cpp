// Renders the start-up screens, the announcement banner and a notice, in Persian (right to left) and
// English (left to right), light and dark, to PNG files for review:
//   QT_QPA_PLATFORM=offscreen zelko_gate_screenshots [folder]     (default /tmp/ui-shots)
#include "core/content/app_strings.h"
#include "core/theme/zelko_theme.h"
#include "screens/gates/app_force_update_screen.h"
#include "screens/gates/app_maintenance_screen.h"
#include "screens/gates/startup_view.h"
#include "widgets/app_announcement_banner.h"
#include "widgets/snack_bar.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace zelko;

namespace {

// Spins a nested event loop for the given time so that queued layout, paint and timer work runs
// before the window is grabbed, including the snack bar's zero-delay timer. A plain sleep would
// leave all of those events unprocessed.
void settle(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// One language and theme pairing. The loops in main build four of them: fa and en, each in light
// and dark.
struct Variant
{
    QString language;
    ThemeMode mode;

    bool english() const { return AppStrings::isEn(language); }
    // Builds the file-name tail. For example, "fa" with dark gives "fa-dark", so the start-up
    // picture becomes "startup-fa-dark.png".
    QString suffix() const
    {
        return language + (mode == ThemeMode::dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
    }
};

RemoteMaintenance maintenanceFor(const Variant &variant)
{
    // Persian gets an empty record, so the screen falls back to its own title and message and the
    // enabled flag keeps its default.
    if (!variant.english())
        return {}; // the screen's own texts
    return { .enabled = true,
        .title = QStringLiteral("Scheduled maintenance"),
        .message = QStringLiteral("We are upgrading our servers. Please try again in a few minutes.") };
}

RemoteForceUpdate forceUpdateFor(const Variant &variant)
{
    RemoteForceUpdate record;
    record.enabled = true;
    record.minVersion = QStringLiteral("1.4.0");
    record.latestVersion = QStringLiteral("1.4.2");
    record.storeUrl = QStringLiteral("https://example.com/download");
    // Only English gets a message of its own. The Persian record leaves it empty, so the screen's
    // fallback message is shown.
    if (variant.english())
        record.message = QStringLiteral("A new version is out. Download and install it to keep chatting.");
    return record;
}

RemoteAnnouncement announcementFor(const Variant &variant)
{
    RemoteAnnouncement record;
    record.enabled = true;
    record.dismissible = true;
    record.url = QStringLiteral("https://example.com/news");
    if (variant.english()) {
        record.title = QStringLiteral("New: image generation");
        record.message = QStringLiteral("Ask for a picture in any chat. Tap to read more about what it can do.");
    } else {
        record.title = AppStrings::forceUpdateTitle();
        record.message = AppStrings::forceUpdateFallbackMessage();
    }
    return record;
}

// Saves one PNG per call into the folder given at construction.
class ShotWriter
{
public:
    explicit ShotWriter(QDir folder)
        : _folder(std::move(folder))
    { }

    // Builds a fresh window through `build`, shows it at `size`, waits `waitMilliseconds` for it
    // to settle, then grabs it and saves it as name plus ".png". If the save fails it reports the
    // path on stderr and returns false; on success it prints the path on stdout.
    bool write(const QString &name, const std::function<QWidget *()> &build, QSize size, int waitMilliseconds = 120)
    {
        // The unique_ptr deletes the window, and with it every child widget, when write returns,
        // so windows do not pile up from one shot to the next.
        std::unique_ptr<QWidget> window(build());
        window->resize(size);
        window->show();
        // Callers pass a longer wait where work remains after showing. For example, the snack bar
        // shot waits 400 ms because its notice is posted from a zero-delay timer.
        settle(waitMilliseconds);
        const auto path = _folder.filePath(name + QStringLiteral(".png"));
        if (!window->grab().save(path)) {
            QTextStream(stderr) << "cannot write " << path << "\n";
            return false;
        }
        QTextStream(stdout) << path << "\n";
        return true;
    }

private:
    QDir _folder;
};

// Puts the banner at the top of a margin-free layout, with a stretch below it. The `dismissible`
// and `withLink` flags override the record, so the same text can be shot both with and without
// those options.
QWidget *bannerWindow(const Variant &variant, bool dismissible, bool withLink)
{
    auto *window = new QWidget;
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto announcement = announcementFor(variant);
    announcement.dismissible = dismissible;
    if (!withLink)
        announcement.url.clear();
    layout->addWidget(new AppAnnouncementBanner(announcement, {}));
    layout->addStretch(1);
    return window;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const auto arguments = QApplication::arguments();
    // Takes the output folder from the first argument, or uses the default. mkpath(".") then
    // creates that folder and any missing parents.
    QDir folder(arguments.size() > 1 ? arguments.at(1) : QStringLiteral("/tmp/ui-shots"));
    if (!folder.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << folder.path() << "\n";
        return 1;
    }
    ShotWriter shots(folder);
    // Each write result is ANDed into ok, so one failed file makes the exit code 1 while the
    // remaining shots are still written.
    bool ok = true;

    for (const auto &language : { QStringLiteral("fa"), QStringLiteral("en") }) {
        for (const auto mode : { ThemeMode::light, ThemeMode::dark }) {
            const Variant variant { language, mode };
            // Direction and theme are set on the whole application before any window of this pass
            // is built, so every screen built below picks them up.
            QApplication::setLayoutDirection(variant.english() ? Qt::LeftToRight : Qt::RightToLeft);
            ZelkoTheme::apply(app, mode);
            const auto suffix = variant.suffix();
            const QSize screen(900, 640);

            ok &= shots.write(
                QStringLiteral("startup-") + suffix, [] { return new StartupView; }, screen, 400);
            ok &= shots.write(
                QStringLiteral("maintenance-") + suffix,
                [&] { return new AppMaintenanceScreen(maintenanceFor(variant), {}, false); }, screen);
            ok &= shots.write(
                QStringLiteral("maintenance-retrying-") + suffix,
                [&] { return new AppMaintenanceScreen(maintenanceFor(variant), {}, true); }, screen, 300);
            ok &= shots.write(
                QStringLiteral("force-update-") + suffix,
                [&] {
                    // English passes a blank installed version, which the screen tests expect to
                    // be shown as the missing-value mark. Persian passes "1.2.0".
                    return new AppForceUpdateScreen(
                        forceUpdateFor(variant), variant.english() ? QStringLiteral("  ") : QStringLiteral("1.2.0"));
                },
                screen);
            ok &= shots.write(
                QStringLiteral("banner-") + suffix, [&] { return bannerWindow(variant, true, true); }, QSize(900, 200));
            // Neither dismissible nor linked, and only 420 pixels wide, so the banner text has to
            // wrap.
            ok &= shots.write(
                QStringLiteral("banner-fixed-") + suffix, [&] { return bannerWindow(variant, false, false); },
                QSize(420, 220));
            ok &= shots.write(
                QStringLiteral("snack-bar-") + suffix,
                [&] {
                    auto *window = new QWidget;
                    // The timer is parented to the window, so it fires only after show() has run
                    // inside settle. If the window is deleted first, the notice is dropped.
                    QTimer::singleShot(0, window, [window, english = variant.english()] {
                        SnackBar::showNotice(window,
                            english ? QStringLiteral("Link copied to the clipboard.")
                                    : AppStrings::maintenanceFallbackMessage());
                    });
                    return window;
                },
                QSize(900, 240), 400);
        }
    }

    // Small windows: the texts wrap and the page scrolls instead of being cut off.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    ZelkoTheme::apply(app, ThemeMode::light);
    RemoteMaintenance longMaintenance;
    // Six copies of the fallback message, joined by spaces and trimmed at the end, give text far
    // longer than a 340 by 360 window can show. The title stays empty, so the fallback title
    // applies.
    longMaintenance.message = (AppStrings::maintenanceFallbackMessage() + QLatin1Char(' ')).repeated(6).trimmed();
    ok &= shots.write(
        QStringLiteral("maintenance-narrow-fa-light"),
        [&] { return new AppMaintenanceScreen(longMaintenance, {}, false); }, QSize(340, 360));
    ok &= shots.write(
        QStringLiteral("force-update-narrow-fa-light"),
        [&] {
            auto record = forceUpdateFor({ QStringLiteral("fa"), ThemeMode::light });
            // A long version string is used so the 320-pixel-wide screen has to wrap it.
            record.latestVersion = QStringLiteral("12.40.7-beta.3+build.20250101");
            return new AppForceUpdateScreen(record, QStringLiteral("1.2.0"));
        },
        QSize(320, 480));
    return ok ? 0 : 1;
}
