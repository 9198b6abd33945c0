/*
 * Photographs the account pages reached from the home shell: settings wide, narrow, in the other
 * language's calendar and failing to load, the wallet with a payment starting, and support with
 * tickets in two departments. Each page is opened through the shell and awaited through its own
 * loading flag, then shot and closed with its close button. The code then waits for the shell's
 * page stack to empty before the next page is opened. The profile is saved first, so the pages
 * show filled-in fields.
 */
#include "app/zelko_app.h"
#include "config/api_config.h"
#include "event_waits.h"
#include "screens/home/home_shell.h"
#include "screens/home/page_stack.h"
#include "screens/plans/plans_screen.h"
#include "screens/plans/wallet_package_card.h"
#include "screens/plans/wallet_package_grid.h"
#include "screens/settings/settings_header.h"
#include "screens/settings/settings_screen.h"
#include "screens/support/support_create_view.h"
#include "screens/support/support_detail_view.h"
#include "screens/support/support_dialog.h"
#include "screens/support/support_ticket_card.h"
#include "screenshot_tour.h"
#include "services/support_service.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace zelko::shots {

namespace {

using namespace std::chrono_literals;

// Stands in for the browser: the payment page is not opened during the tour.
class BrowserStandIn : public QObject
{
    Q_OBJECT

public:
    BrowserStandIn()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~BrowserStandIn() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

public Q_SLOTS:
    // The link is dropped; nothing is opened.
    void open(const QUrl &) { }
};

HomeShell *homeShell(ZelkoApp &app)
{
    // Any current widget other than a HomeShell, including none, ends the run with a TourFailure.
    auto *shell = qobject_cast<HomeShell *>(app.gate()->currentWidget());
    if (!shell)
        throw TourFailure(QStringLiteral("the home screen is not shown"));
    return shell;
}

template <typename Page> Page *openPage(HomeShell *shell)
{
    // Looks the page up in the shell's page stack by its type; a page that did not appear ends the
    // run.
    auto *page = shell->pages()->find<Page>();
    if (!page)
        throw TourFailure(QStringLiteral("the page did not open"));
    return page;
}

void waitForPageClosed(HomeShell *shell)
{
    // Holds until the stack has no page at all, so the next page opens on a clear shell.
    waitUntil([shell] { return shell->pages()->isEmpty(); }, QStringLiteral("the page to close"));
}

QString otherLanguage(const QString &language)
{
    // "en" gives "fa", and any other language gives "en".
    return language == u"en" ? QStringLiteral("fa") : QStringLiteral("en");
}

} // namespace

void ScreenshotTour::_shootAccount()
{
    AppState &state = _app->state();
    QWidget *window = _app->window();
    const QSize windowSize = window->size();
    HomeShell *shell = homeShell(*_app);
    // The birth date is a fixed string written for each language's calendar.
    const QString birthDate = _english() ? QStringLiteral("1991-07-31") : QStringLiteral("1370/05/09");
    // The current theme is passed back to saveProfile as the word dark or light.
    const QString theme = state.themeMode() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
    runTask(state.saveProfile(_english() ? QStringLiteral("Sara") : QStringLiteral("سارا"),
                _english() ? QStringLiteral("Ahmadi") : QStringLiteral("احمدی"), QStringLiteral("sara@example.com"),
                _english() ? QStringLiteral("12 Valiasr St, Tehran") : QStringLiteral("تهران، خیابان ولیعصر، پلاک ۱۲"),
                QStringLiteral("1234567890"), QStringLiteral("0012345678"), birthDate, theme),
        QStringLiteral("the profile"));

    // Settings, loaded, wide and narrow, and with the birth date in the other calendar.
    shell->openSettings();
    auto *settings = openPage<SettingsScreen>(shell);
    waitUntil([settings] { return !settings->isLoading(); }, QStringLiteral("the settings"));
    settle(window);
    _shoot(QStringLiteral("settings"));
    {
        // The window keeps a minimum width; the page alone shows how it stacks on a narrow one.
        SettingsScreen narrow(state);
        narrow.resize(400, windowSize.height());
        narrow.show();
        waitUntil([&narrow] { return !narrow.isLoading(); }, QStringLiteral("the narrow settings"));
        settle(&narrow);
        _shots.write(&narrow, QStringLiteral("settings-narrow"));
    }
    // Switching to the other language and back; each switch is awaited before anything else
    // happens.
    settings->header()->languageButton(otherLanguage(_language))->click();
    waitUntil([settings] { return !settings->isChangingLocale(); }, QStringLiteral("the language change"));
    settle(window);
    _shoot(QStringLiteral("settings-other-calendar"));
    settings->header()->languageButton(_language)->click();
    waitUntil([settings] { return !settings->isChangingLocale(); }, QStringLiteral("the language change back"));
    settings->header()->closeButton()->click();
    waitForPageClosed(shell);

    // Settings that could not be read: the service is out of reach while the page opens.
    const QString origin = ApiConfig::serviceOrigin();
    // The override lasts only while the page loads and is undone before the shot, so the later
    // pages reach the service again.
    ApiConfig::overrideServiceOrigin(QStringLiteral("http://127.0.0.1:9"));
    shell->openSettings();
    settings = openPage<SettingsScreen>(shell);
    waitUntil([settings] { return !settings->isLoading(); }, QStringLiteral("the failed settings"));
    ApiConfig::overrideServiceOrigin(origin);
    settle(window);
    _shoot(QStringLiteral("settings-load-failed"));
    settings->header()->closeButton()->click();
    waitForPageClosed(shell);

    // The wallet, then the layer shown while a payment starts.
    shell->openPlans();
    auto *plans = openPage<PlansScreen>(shell);
    waitUntil([plans] { return !plans->isLoading(); }, QStringLiteral("the wallet"));
    settle(window);
    _shoot(QStringLiteral("plans"));
    {
        BrowserStandIn browser;
        // Clicks the first card whose package can be bought. If none can, no payment starts and
        // the check below throws.
        for (WalletPackageCard *card : plans->grid()->cards()) {
            if (WalletPackageCard::canBuy(card->package())) {
                card->button()->click();
                break;
            }
        }
        if (!plans->isPaying())
            throw TourFailure(QStringLiteral("no payment started"));
        // Taken at once, without settling, while the payment layer is still up.
        _shoot(QStringLiteral("plans-paying"));
        waitUntil([plans] { return !plans->isPaying(); }, QStringLiteral("the payment link"));
    }
    plans->closeButton()->click();
    waitForPageClosed(shell);

    // Support: an answered ticket in one department, a new one in review in the other.
    SupportService support;
    runTask(support.createTicket(_english() ? QStringLiteral("The code never arrives on my phone.")
                                            : QStringLiteral("کد ورود به گوشی من نمی‌رسد."),
                QStringLiteral("tech_support"),
                _english() ? QStringLiteral("Cannot sign in") : QStringLiteral("مشکل ورود به حساب")),
        QStringLiteral("a ticket"));
    // Support answers by itself a few seconds later.
    QElapsedTimer sinceCreated;
    sinceCreated.start();
    // Holds until more than 5000 ms have passed since the ticket was made.
    waitUntil([&sinceCreated] { return sinceCreated.elapsed() > 5000; }, QStringLiteral("support's answer"));

    shell->openSupport();
    auto *dialog = openPage<SupportDialog>(shell);
    waitUntil([dialog] { return !dialog->isLoading(); }, QStringLiteral("the tickets"));
    dialog->newTicketButton()->click();
    dialog->createView()->subject()->setText(
        _english() ? QStringLiteral("Invoice for my top-up") : QStringLiteral("فاکتور شارژ کیف پول"));
    dialog->createView()->message()->setPlainText(_english()
            ? QStringLiteral("Please send the invoice of my last payment.")
            : QStringLiteral("لطفاً فاکتور آخرین پرداخت مرا بفرستید."));
    settle(window);
    _shoot(QStringLiteral("support-create"));
    // The ticket made through the dialog is the one later opened under sales_finance.
    dialog->createView()->submitButton()->click();
    waitUntil([dialog] { return !dialog->isSubmitting(); }, QStringLiteral("the new ticket"));
    settle(window);
    _shoot(QStringLiteral("support-list"));

    // Opens the first visible card of the given department by invoking its opened member with the
    // card's ticket id, then waits for the detail to load. It throws if no visible card matches.
    const auto openTicket = [&](const QString &department) {
        for (SupportTicketCard *card : dialog->findChildren<SupportTicketCard *>()) {
            if (card->isVisible() && card->ticket().department == department) {
                QMetaObject::invokeMethod(card, "opened", Q_ARG(QString, card->ticket().id));
                waitUntil([dialog] { return !dialog->isLoading(); }, QStringLiteral("the ticket"));
                settle(window);
                return;
            }
        }
        throw TourFailure(QStringLiteral("no ticket in ") + department);
    };
    openTicket(QStringLiteral("tech_support"));
    _shoot(QStringLiteral("support-detail-reply"));
    // The dialog is closed and opened afresh, so the second ticket is picked from a freshly loaded
    // list.
    dialog->closeButton()->click();
    waitForPageClosed(shell);
    shell->openSupport();
    dialog = openPage<SupportDialog>(shell);
    waitUntil([dialog] { return !dialog->isLoading(); }, QStringLiteral("the tickets"));
    openTicket(QStringLiteral("sales_finance"));
    _shoot(QStringLiteral("support-detail-waiting"));
    dialog->closeButton()->click();
    waitForPageClosed(shell);
}

} // namespace zelko::shots

#include "screenshot_tour_account.moc"
