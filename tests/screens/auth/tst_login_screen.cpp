/*
 * Widget tests of LoginScreen's two steps: send a mobile number, then enter the code. init starts
 * a LocalService per test, or skips when it is not built, and points a StateScope at it.
 * refusedSessionAfterTheCodeIsShown swaps in a scripted server instead. ShownScreen pairs a fresh
 * AppState with a shown, exposed screen. The shared sendCode helper drives the number step, and
 * tests that call it return early when it failed.
 */
#include "core/content/app_strings.h"
#include "core/storage/token_storage.h"
#include "providers/app_state.h"
#include "providers/state_fixture.h"
#include "screens/auth/login_screen.h"
#include "support/local_service.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zelko;
using namespace zelko::testing;

namespace {

const QString mobile = QStringLiteral("09121234567");

// A missing named child aborts the whole run with qFatal rather than failing one test.
template <typename T> T *child(const QWidget &screen, const char *name)
{
    auto *widget = screen.findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("missing %s", name);
    return widget;
}

// Types text one key press per character, as a Persian or Arabic keyboard layout does; QTest's
// keyClicks takes Latin-1 only.
void typeText(QWidget *widget, const QString &text)
{
    // Qt::Key_unknown with the character as event text, so the field sees text it cannot get from
    // keyClicks.
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &release);
    }
}

// One shown sign-in screen over its own state.
struct ShownScreen
{
    // Declared before screen, so the state is built first and outlives the screen that holds it.
    AppState state { fastOptions() };
    LoginScreen screen { state };

    ShownScreen()
    {
        screen.resize(600, 700);
        screen.show();
        // Input sent before the window is exposed would be lost.
        if (!QTest::qWaitForWindowExposed(&screen))
            qFatal("the sign-in screen was never exposed");
    }

    QLineEdit *mobileField() const { return child<QLineEdit>(screen, "loginMobileField"); }
    QLineEdit *codeField() const { return child<QLineEdit>(screen, "loginCodeField"); }
    QPushButton *sendButton() const { return child<QPushButton>(screen, "loginSendCode"); }
    QPushButton *verifyButton() const { return child<QPushButton>(screen, "loginVerify"); }
    QPushButton *changeMobileButton() const { return child<QPushButton>(screen, "loginChangeMobile"); }
};

} // namespace

// The sign-in screen against the local service, whose codes are fixed.
class TestLoginScreen : public QObject
{
    Q_OBJECT

private:
    // Reset in cleanup scope first, then service, the reverse of init's order.
    std::unique_ptr<LocalService> _service;
    std::unique_ptr<StateScope> _scope;

    // Types the number and sends it; the screen ends at the code step.
    static void sendCode(ShownScreen &shown)
    {
        QTest::keyClicks(shown.mobileField(), mobile);
        QTest::mouseClick(shown.sendButton(), Qt::LeftButton);
        // Right after the click the screen is busy and send is disabled until the reply arrives.
        QVERIFY(shown.screen.isBusy());
        QVERIFY(!shown.sendButton()->isEnabled());
        QTRY_VERIFY(!shown.screen.isBusy());
        // On failure the screen's error text is printed.
        QVERIFY2(shown.screen.isCodeStep(), qPrintable(shown.screen.errorText()));
        // Focus is only checked when the window is active, since an inactive window cannot hold
        // it.
        QVERIFY(shown.codeField()->hasFocus() || !shown.screen.window()->isActiveWindow());
    }

private Q_SLOTS:
    void init()
    {
        if (LocalService::executable().isEmpty())
            QSKIP("the local service is not built");
        _service = std::make_unique<LocalService>();
        QVERIFY2(_service->start(), qPrintable(_service->error()));
        _scope = std::make_unique<StateScope>(_service->origin());
    }

    void cleanup()
    {
        _scope.reset();
        _service.reset();
    }

    void codeSignsIn()
    {
        ShownScreen shown;
        sendCode(shown);
        // A failed check inside sendCode returns only from the helper, so the test must stop here.
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(shown.codeField(), LocalService::devCode());
        // Enter submits the step shown.
        QTest::keyClick(shown.codeField(), Qt::Key_Return);
        QTRY_VERIFY(shown.state.isAuthenticated());
        QTRY_VERIFY(!shown.screen.isBusy());
        QCOMPARE(shown.screen.errorText(), QString());
    }

    void wrongCodeShowsTheServiceErrorAndStays()
    {
        ShownScreen shown;
        sendCode(shown);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(shown.codeField(), QStringLiteral("99999"));
        QTest::mouseClick(shown.verifyButton(), Qt::LeftButton);
        QTRY_VERIFY(!shown.screen.isBusy());
        QVERIFY(!shown.screen.errorText().isEmpty());
        // The shown error differs from the generic verify-failed text, so it is the service's own
        // message.
        QVERIFY(shown.screen.errorText() != AppStrings::authVerifyFailed(shown.state.languageCode()));
        QVERIFY(shown.screen.isCodeStep());
        QVERIFY(!shown.state.isAuthenticated());
        QVERIFY(shown.verifyButton()->isEnabled());

        // The challenge is still there: the right code now signs in.
        shown.codeField()->clear();
        QTest::keyClicks(shown.codeField(), LocalService::devCode());
        QTest::mouseClick(shown.verifyButton(), Qt::LeftButton);
        QTRY_VERIFY(shown.state.isAuthenticated());
    }

    // The code is accepted but the session check then refuses the new token: the screen says the
    // sign-in failed and goes back to the number, since the spent code cannot be used again.
    void refusedSessionAfterTheCodeIsShown_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Persian") << "fa";
        QTest::newRow("English") << "en";
    }

    void refusedSessionAfterTheCodeIsShown()
    {
        QFETCH(QString, language);
        ScriptedHttpServer server;
        // Two replies on one path, in the order the screen posts: the challenge for the number,
        // then the token for the code.
        server.route("POST", "/api/auth.php",
            ScriptedReply::json(200, R"({"challenge_id":"ch-1","mobile":")" + mobile.toUtf8() + R"("})"));
        server.route("POST", "/api/auth.php", ScriptedReply::json(200, R"({"token":"tok-1"})"));
        server.route("GET", "/api/mobile/session.php", ScriptedReply::json(401, R"({"error":"unauthorized"})"));
        // Replaces init's scope so the state talks to this scripted server.
        _scope = std::make_unique<StateScope>(server.origin());
        // Stored before the screen and bootstrap, so the error below is in the row's language.
        _scope->storeLocale(language);
        ShownScreen shown;
        ZELKO_AWAIT_VOID(shown.state.bootstrap());
        QCOMPARE(shown.state.languageCode(), language);
        sendCode(shown);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(shown.codeField(), QStringLiteral("12345"));
        QTest::mouseClick(shown.verifyButton(), Qt::LeftButton);
        QTRY_VERIFY(!shown.screen.isBusy());
        QCOMPARE(shown.screen.errorText(), AppStrings::authVerifyFailed(language));
        QVERIFY(!shown.state.isAuthenticated());
        // Back at the number step with the number kept, the code cleared and send enabled again.
        QVERIFY(!shown.screen.isCodeStep());
        QCOMPARE(shown.mobileField()->text(), mobile);
        QCOMPARE(shown.codeField()->text(), QString());
        QVERIFY(shown.sendButton()->isEnabled());
    }

    void emptyNumberShowsTheServiceError()
    {
        ShownScreen shown;
        // The empty number is still sent; the error comes from the service.
        QTest::mouseClick(shown.sendButton(), Qt::LeftButton);
        QTRY_VERIFY(!shown.screen.isBusy());
        QVERIFY(!shown.screen.errorText().isEmpty());
        QVERIFY(!shown.screen.isCodeStep());
    }

    void changeNumberKeepsMobileAndClearsCode()
    {
        ShownScreen shown;
        sendCode(shown);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(shown.codeField(), QStringLiteral("123"));
        // Changing the number happens at once, with no request, so no waiting is needed.
        QTest::mouseClick(shown.changeMobileButton(), Qt::LeftButton);
        QVERIFY(!shown.screen.isCodeStep());
        QCOMPARE(shown.mobileField()->text(), mobile);
        QCOMPARE(shown.codeField()->text(), QString());
        QVERIFY(shown.mobileField()->isVisible());
    }

    void resumesAtTheCodeStepAfterARestart()
    {
        {
            ShownScreen first;
            sendCode(first);
            if (QTest::currentTestFailed())
                return;
        }
        // A new run: nothing left in memory but what the secure store keeps.
        TokenStorage::resetCachesForTesting();
        ShownScreen second;
        // Waited on, since the screen may restore the pending challenge after it is shown.
        QTRY_VERIFY(second.screen.isCodeStep());
        QCOMPARE(second.mobileField()->text(), mobile);
        QTest::keyClicks(second.codeField(), LocalService::devCode());
        // Keypad Enter submits as Return does.
        QTest::keyClick(second.codeField(), Qt::Key_Enter);
        QTRY_VERIFY(second.state.isAuthenticated());
    }

    void mobileFieldTakesDigitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ascii") << QStringLiteral("0912") << QStringLiteral("0912");
        QTest::newRow("letters refused") << QStringLiteral("09a1b2") << QStringLiteral("0912");
        // Plus and space are refused: "+98 912" keeps "98912".
        QTest::newRow("signs refused") << QStringLiteral("+98 912") << QStringLiteral("98912");
        // Persian and Arabic-Indic digits are stored as ASCII digits.
        QTest::newRow("persian digits") << QStringLiteral("۰۹۱۲۳۴۵۶۷۸۹") << QStringLiteral("09123456789");
        QTest::newRow("arabic-indic digits") << QStringLiteral("٠٩١٢") << QStringLiteral("0912");
    }

    void mobileFieldTakesDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        ShownScreen screen;
        typeText(screen.mobileField(), typed);
        QCOMPARE(screen.mobileField()->text(), shown);
        // The number field stays left to right whatever the UI language.
        QCOMPARE(screen.mobileField()->layoutDirection(), Qt::LeftToRight);
    }

    void codeFieldTakesFiveCharacters()
    {
        ShownScreen shown;
        sendCode(shown);
        if (QTest::currentTestFailed())
            return;
        // Seven typed, five kept; the code is shown in plain text, left to right.
        QTest::keyClicks(shown.codeField(), QStringLiteral("1234567"));
        QCOMPARE(shown.codeField()->text(), QStringLiteral("12345"));
        QCOMPARE(shown.codeField()->echoMode(), QLineEdit::Normal);
        QCOMPARE(shown.codeField()->layoutDirection(), Qt::LeftToRight);
    }
};

QTEST_MAIN(TestLoginScreen)
#include "tst_login_screen.moc"
