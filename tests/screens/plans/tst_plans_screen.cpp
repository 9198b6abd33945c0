/*
 * Drives the wallet page against the local service, sometimes with its settings reply replaced by
 * one built here, and checks count formatting, the palette order of package cards, the grid's
 * column breakpoint, what each card offers, how a failed load shows, and the payment flow. Each
 * test signs in, refreshes the remote config, then builds a PlansScreen on the shared state and
 * waits until it stops loading. LinkCatcher records payment links instead of letting them reach
 * the system opener. Cleanup destroys the screen before the state it was built on.
 */
#include "core/content/app_strings.h"
#include "core/theme/paragraph_label.h"
#include "core/theme/theme_style_sheet.h"
#include "core/theme/zelko_theme.h"
#include "providers/state_fixture.h"
#include "screens/plans/paying_layer.h"
#include "screens/plans/plans_screen.h"
#include "screens/plans/wallet_card_theme.h"
#include "screens/plans/wallet_count_format.h"
#include "screens/plans/wallet_header.h"
#include "screens/plans/wallet_package_card.h"
#include "screens/plans/wallet_package_grid.h"
#include "screens/plans/wallet_panel.h"
#include "support/local_service_required.h"
#include "widgets/snack_bar.h"

#include <QApplication>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace zelko;
using namespace zelko::testing;

namespace {

using Kind = WalletCardThemeKind;

// Takes the addresses the client hands to the system's link opener.
class LinkCatcher : public QObject
{
    Q_OBJECT

public:
    LinkCatcher()
    {
        // Both schemes are registered, so any http or https link passed to
        // QDesktopServices::openUrl reaches open() instead of the system opener. The slot is named
        // by string, so open must stay a slot with this exact name.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~LinkCatcher() override
    {
        // Unregistering when the catcher goes out of scope restores normal link handling for the
        // tests that follow.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    // Links in the order they were opened; tests expect it to stay empty, or to hold exactly one
    // entry when a payment succeeds.
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

// A package as the service writes it.
QJsonObject package(const QString &name, int amount, bool featured = false, bool purchasable = true, int estimate = 0)
{
    // Both id and name are set to `name`, and an estimate of 0 is written out rather than left
    // off. A call with defaults gives a purchasable, non-featured package with no estimate.
    return { { "id", name }, { "name", name }, { "amount_toman", amount }, { "purchasable", purchasable },
        { "featured", featured }, { "estimated_conversations", estimate } };
}

// A settings reply holding `packages`, for a service whose settings endpoint answers it verbatim.
QString settingsWith(const QJsonArray &packages, const QString &language)
{
    // The balance label here is the text palettesCycle later expects to find in the header,
    // unchanged.
    const QJsonObject settings { { "ok", true }, { "locale", language }, { "theme", "light" },
        { "wallet", QJsonObject { { "balance_label", "12,000 T" } } }, { "wallet_packages", packages } };
    // Forms one service argument: "settings.php=200:" followed by the reply. Compact output keeps
    // the JSON on a single line.
    return QStringLiteral("settings.php=200:")
        + QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact));
}

QList<Kind> kindsOf(const WalletPackageGrid *grid)
{
    QList<Kind> kinds;
    // Kinds are collected in the grid's card order, so comparing the lists checks the sequence of
    // palettes as well as which ones appear.
    for (const WalletPackageCard *card : grid->cards())
        kinds.append(card->theme().kind);
    return kinds;
}

} // namespace

// The wallet page against the local service: packages and their palettes, the grid's breakpoint, and
// starting a payment that the service's bank page then completes.
class TestPlansScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<LocalService> _service;
    std::unique_ptr<StateScope> _scope;
    std::unique_ptr<AppState> _state;
    std::unique_ptr<PlansScreen> _screen;

    // Any failed step returns false, and ZELKO_REQUIRE_LOCAL_SERVICE receives that result. The
    // remote config is refreshed before the screen is built. Height is fixed at 800 and only the
    // width varies; waiting for the first load is capped at 10 seconds.
    bool open(const QString &language, QStringList serviceArgs = {}, int width = 1280)
    {
        if (!signInLocally(_service, _scope, _state, language, serviceArgs)
            || !settle(_state->refreshRemoteConfig(true)).succeeded())
            return false;
        _screen = std::make_unique<PlansScreen>(*_state);
        _screen->resize(width, 800);
        _screen->show();
        return QTest::qWaitForWindowExposed(_screen.get())
            && QTest::qWaitFor([this] { return !_screen->isLoading(); }, 10000);
    }

    bool openWith(const QJsonArray &packages, const QString &language = QStringLiteral("en"), int width = 1280)
    {
        // Passes "--fail" followed by the settings override. The same language is given to sign-in
        // and written as the reply's locale, so the two agree.
        return open(language, { QStringLiteral("--fail"), settingsWith(packages, language) }, width);
    }

    // QList::value returns nullptr for an index past the last card instead of asserting.
    WalletPackageCard *card(int index) const { return _screen->grid()->cards().value(index); }

private Q_SLOTS:
    // The whole run uses the light theme; tests that switch to dark switch back right after
    // grabbing pixels.
    void initTestCase() { ZelkoTheme::apply(*qApp, ThemeMode::light); }

    // The screen holds a reference to *_state, so it is released first, then the state, scope and
    // service.
    void cleanup()
    {
        _screen.reset();
        _state.reset();
        _scope.reset();
        _service.reset();
    }

    void countFormat_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        // Thousands are grouped by commas in threes: 1234567 becomes "1,234,567", while 999 stays
        // as it is.
        QTest::newRow("999") << qint64(999) << "999";
        QTest::newRow("1500") << qint64(1500) << "1,500";
        QTest::newRow("12000") << qint64(12000) << "12,000";
        QTest::newRow("1234567") << qint64(1234567) << "1,234,567";
    }

    void countFormat()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(formatCount(count), text);
    }

    void palettesCycle_data()
    {
        QTest::addColumn<QJsonArray>("packages");
        QTest::addColumn<QList<Kind>>("kinds");
        // The featured fourth card takes sky, and the cards after it go on with amber and slate.
        // Compared with the seven-card row (mint, ocean, violet, amber, slate, rose), sky sits
        // outside the ordinary cycle and does not use up one of its places.
        QTest::newRow("three, a featured one, two more")
            << QJsonArray { package("a", 1000), package("b", 1000), package("c", 1000), package("d", 1000, true),
                   package("e", 1000), package("f", 1000) }
            << QList<Kind> { Kind::mint, Kind::ocean, Kind::violet, Kind::sky, Kind::amber, Kind::slate };
        QJsonArray seven;
        for (int index = 0; index < 7; ++index)
            seven.append(package(QString::number(index), 1000));
        // Ordinary cards cycle through six palettes, so index 6 comes back to mint.
        QTest::newRow("seven: the seventh is mint again")
            << seven
            << QList<Kind> { Kind::mint, Kind::ocean, Kind::violet, Kind::amber, Kind::slate, Kind::rose, Kind::mint };
    }

    void palettesCycle()
    {
        QFETCH(QJsonArray, packages);
        QFETCH(QList<Kind>, kinds);
        ZELKO_REQUIRE_LOCAL_SERVICE(openWith(packages));
        QCOMPARE(kindsOf(_screen->grid()), kinds);
        // The palette table is also checked directly, apart from the grid: sky has an emphasis
        // border, and the name colours of both palettes are fixed values.
        const WalletCardTheme sky = WalletCardTheme::of(Kind::sky);
        QCOMPARE(sky.name, QColor::fromRgb(0x4338CA));
        QVERIFY(sky.emphasisBorder.has_value());
        QCOMPARE(WalletCardTheme::of(Kind::mint).name, QColor::fromRgb(0x15803D));
        QCOMPARE(_screen->header()->balance()->text(), QStringLiteral("12,000 T"));
    }

    void columnsBreakAbove1100_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // At exactly 1100 the grid has two columns and at 1101 it has four, so the switch happens
        // strictly above 1100. Six packages give more than one row either way.
        QTest::newRow("1100: two") << 1100 << 2;
        QTest::newRow("1101: four") << 1101 << 4;
    }

    void columnsBreakAbove1100()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QJsonArray six;
        for (int index = 0; index < 6; ++index)
            six.append(package(QString::number(index), 1000));
        ZELKO_REQUIRE_LOCAL_SERVICE(openWith(six, QStringLiteral("en"), width));
        QCOMPARE(_screen->grid()->columnCount(), columns);
        // Layout may still settle after show, hence QTRY: the second card shares the first card's
        // row.
        QTRY_COMPARE(card(1)->y(), card(0)->y());
        // The card at index `columns` opens the second row, so it must sit lower than the first
        // card.
        QVERIFY(card(columns)->y() > card(0)->y());
        // Card height is the same fixed constant whatever the width.
        QCOMPARE(card(0)->height(), WalletPackageCard::cardHeight);
    }

    // A package that cannot be bought shows the rate instead of a buy button; the usage box shows only
    // with an estimate.
    void cardsShowWhatCanBeBought()
    {
        // With an amount of 0, the first card gets no buy button even though purchasable defaults
        // to true. The second is marked not purchasable. Only the third, with estimate 12000, can
        // be bought.
        ZELKO_REQUIRE_LOCAL_SERVICE(openWith({ package("free", 0), package("withheld", 5000, false, false),
            package("basic", 5000, false, true, 12000) }));
        for (int index : { 0, 1 }) {
            QCOMPARE(card(index)->button()->text(), QStringLiteral("Rate per word"));
            QVERIFY(!card(index)->button()->isEnabled());
            QVERIFY(!card(index)->usageBox());
        }
        // Shown as "Buy & top up": the ampersand is not taken for a shortcut mark.
        QCOMPARE(card(2)->button()->text(), QStringLiteral("Buy && top up"));
        QVERIFY(card(2)->button()->isEnabled());
        QVERIFY(card(2)->usageBox());
        // The estimate goes through the count format: 12000 becomes "12,000".
        QCOMPARE(card(2)->usageText()->text(), QStringLiteral("12,000 conversations, images, and analysis ..."));
        // The page reads right to left in English too.
        QCOMPARE(_screen->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(card(2)->layoutDirection(), Qt::RightToLeft);
        // The panel stays white in the dark theme, behind the header as behind the cards.
        ZelkoTheme::apply(*qApp, ThemeMode::dark);
        // The grab happens under the dark theme, and light is restored before the check, so a
        // failed check does not leave dark in force for later tests.
        const QImage page = _screen->grab().toImage();
        ZelkoTheme::apply(*qApp, ThemeMode::light);
        // Point (40,120) in panel coordinates is mapped into the screen's image; a lightness above
        // 240 out of 255 counts as white.
        QVERIFY(page.pixelColor(_screen->panel()->mapTo(_screen.get(), QPoint(40, 120))).lightness() > 240);
    }

    void loadFailureShowsTheMessage()
    {
        // The first open gives the state a signed-in session. The service is then stopped, so the
        // fresh screen's load must fail.
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("fa")));
        _service->stop();
        _screen = std::make_unique<PlansScreen>(*_state);
        _screen->resize(1000, 800);
        _screen->show();
        QTRY_VERIFY_WITH_TIMEOUT(!_screen->isLoading(), 10000);
        QVERIFY(_screen->errorText().has_value());
        QVERIFY(_screen->errorLabel()->isVisible());
        QCOMPARE(_screen->errorLabel()->text(), *_screen->errorText());
        // On a failed load the grid hides but the header stays visible.
        QVERIFY(!_screen->grid()->isVisible());
        QVERIFY(_screen->header()->isVisible());
    }

    // Switched off by the operator, payments never reach the service: a failing payment endpoint would
    // show its own message.
    void paymentsSwitchedOffMakeNoRequest()
    {
        // A payment request would get a 500 with its own error text, so the expected notice below
        // can only appear if no request was made.
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en"),
            { QStringLiteral("--fail"), QStringLiteral(R"(payment.php=500:{"error":"reached"})") }));
        // Only after sign-in are payments switched off, and the config is then refreshed so the
        // state sees the change.
        _service->setRemoteConfig(R"({"revision":"off","features":{"payments":false}})");
        ZELKO_AWAIT_VOID(_state->refreshRemoteConfig(true));
        QVERIFY(!_state->remoteConfig().features.payments);
        LinkCatcher links;
        QTest::mouseClick(card(0)->button(), Qt::LeftButton);
        QTRY_VERIFY(!_screen->isPaying());
        SnackBar *notice = SnackBar::current(_screen.get());
        QVERIFY(notice);
        QCOMPARE(notice->text(), QStringLiteral("Payments are temporarily unavailable."));
        // White text on a dark strip, also in the dark theme, whose own notices are dark text on light.
        ZelkoTheme::apply(*qApp, ThemeMode::dark);
        // Under the dark theme the notice keeps the dark snack-bar style role.
        QCOMPARE(notice->property(StyleRole::property).toByteArray(), QByteArray(StyleRole::snackBarDark));
        auto *text = notice->findChild<ParagraphLabel *>();
        QVERIFY(text);
        const QImage glyphs = text->grab().toImage();
        ZelkoTheme::apply(*qApp, ThemeMode::light);
        bool whiteText = false;
        // Searches for any nearly opaque pixel (alpha above 200) that is very light (lightness
        // above 235), stopping at the first one found.
        for (int x = 0; x < glyphs.width() && !whiteText; ++x)
            for (int y = 0; y < glyphs.height() && !whiteText; ++y)
                whiteText = glyphs.pixelColor(x, y).alpha() > 200 && glyphs.pixelColor(x, y).lightness() > 235;
        QVERIFY(whiteText);
        // Nothing was opened, and the buy button is usable again afterwards.
        QVERIFY(links.opened.isEmpty());
        QVERIFY(card(0)->button()->isEnabled());
    }

    // The link goes to the system's opener; the bank page then credits the wallet, which the page shows
    // the next time it opens.
    void paymentOpensTheBankPageThatCreditsTheWallet()
    {
        ZELKO_REQUIRE_LOCAL_SERVICE(open(QStringLiteral("en")));
        const QString balanceBefore = _screen->header()->balance()->text();
        LinkCatcher links;
        // The spy shows that closing is blocked while a payment is starting and allowed once it
        // has ended.
        QSignalSpy closing(_screen.get(), &PlansScreen::closeRequested);
        WalletPackageCard *first = card(0);
        // The first package of the default service reply must be buyable for the flow to start.
        QVERIFY(WalletPackageCard::canBuy(first->package()));

        QTest::mouseClick(first->button(), Qt::LeftButton);
        // While the link is asked for, the layer covers the page and holds it open.
        QVERIFY(_screen->isPaying());
        QVERIFY(_screen->payingLayer()->isVisible());
        QCOMPARE(_screen->payingLayer()->text(), AppStrings::plansPaymentProcessing("en"));
        // A second card's button, Escape and the close button are all pressed while paying. They
        // must have no effect: no close signal now, and only one link later.
        QTest::mouseClick(card(1)->button(), Qt::LeftButton);
        QTest::keyClick(_screen.get(), Qt::Key_Escape);
        _screen->closeButton()->click();
        QCOMPARE(closing.count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!_screen->isPaying(), 10000);
        QVERIFY(!_screen->payingLayer()->isVisible());
        QCOMPARE(links.opened.size(), 1);
        const QUrl payment = links.opened.first();
        // The local service hands out plain http payment links under /pay/.
        QCOMPARE(payment.scheme(), QStringLiteral("http"));
        QVERIFY(payment.path().startsWith(QStringLiteral("/pay/")));

        QNetworkAccessManager network;
        // Posting an empty form to the payment link plus "/confirm" does what the bank page does:
        // it completes the payment on the service.
        QNetworkRequest confirm(QUrl(payment.toString() + QStringLiteral("/confirm")));
        confirm.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        QNetworkReply *reply = network.post(confirm, QByteArray());
        // QTRY spins the event loop, which the reply needs in order to finish.
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 10000);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        reply->deleteLater();

        // With paying over, the close button now emits closeRequested once.
        _screen->closeButton()->click();
        QCOMPARE(closing.count(), 1);
        // A new screen loads the settings again, so the balance it shows is the credited one.
        _screen = std::make_unique<PlansScreen>(*_state);
        _screen->resize(1280, 800);
        _screen->show();
        QTRY_VERIFY_WITH_TIMEOUT(!_screen->isLoading(), 10000);
        QVERIFY(_screen->header()->balance()->text() != balanceBefore);
        // The credited balance is also in the state's wallet map; a missing key counts as 0.
        QVERIFY(_state->settings()->wallet->value("balance", qint64(0)) > 0);
    }
};

// Creates the QApplication the widgets need and runs each private slot as a test, with cleanup
// after each one.
QTEST_MAIN(TestPlansScreen)
#include "tst_plans_screen.moc"
