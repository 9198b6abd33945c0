/*
 * Checks SnackBar::showNotice. A window has one bar that later notices reuse. The bar sits at the
 * bottom centre and follows resizes. It hides after its time or on a click, and it is exposed to
 * accessibility as an alert. Each test builds its own window after the light theme is applied.
 */
#include "core/theme/zelko_theme.h"
#include "widgets/snack_bar.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

using namespace zelko;

class TestSnackBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ZelkoTheme::apply(*qApp, ThemeMode::light); }

    // A second notice takes the place of the first instead of stacking over it.
    void newNoticeReplacesShownOne()
    {
        QWidget window;
        window.resize(800, 600);
        auto *inner = new QWidget(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Asked from a child widget and then from the window, showNotice returns the same bar, and
        // current finds it from the child.
        auto *first = SnackBar::showNotice(inner, QStringLiteral("Saved"));
        auto *second = SnackBar::showNotice(&window, QStringLiteral("Copied"));
        QCOMPARE(first, second);
        QCOMPARE(window.findChildren<SnackBar *>().size(), 1);
        QCOMPARE(SnackBar::current(inner)->text(), QStringLiteral("Copied"));
        QVERIFY(second->isVisible());
    }

    void sitsAtTheBottomCentreAndFollowsResizes()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *bar = SnackBar::showNotice(&window, QStringLiteral("Saved"));
        // Centred within 1 pixel of x = 400, half of 800, to allow for rounding.
        QVERIFY(std::abs(bar->x() + bar->width() / 2 - 400) <= 1);
        // QRect's bottom is inclusive, so bottom() + 1 is the bar's lower edge, 24 above the
        // window's bottom.
        QCOMPARE(bar->geometry().bottom() + 1, 600 - 24);
        QVERIFY(bar->width() <= 560);

        window.resize(300, 400);
        QTRY_COMPARE(bar->geometry().bottom() + 1, 400 - 24);
        // In a 300-wide window the 560 cap does not apply: the bar takes the width less 16 on each
        // side, 268 wide at x = 16.
        QCOMPARE(bar->width(), 300 - 32);
        QCOMPARE(bar->x(), 16);

        // A long notice wraps instead of being cut off.
        const int oneLine = bar->height();
        // Two 40-character words cannot share one 268-wide line; the same bar takes the new text
        // and grows taller.
        SnackBar::showNotice(&window, QString(40, u'w') + u' ' + QString(40, u'w'));
        QVERIFY(bar->height() > oneLine);
        QCOMPARE(bar->width(), 300 - 32);
    }

    void hidesAfterItsTimeOrWhenClicked()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The third argument is the time shown, in milliseconds; the 3000 ms wait leaves room for
        // the bar to hide.
        auto *bar = SnackBar::showNotice(&window, QStringLiteral("Gone soon"), 100);
        QVERIFY(bar->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 3000);

        SnackBar::showNotice(&window, QStringLiteral("Click me"));
        QVERIFY(bar->isVisible());
        QTest::mouseClick(bar, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 3000);

        // A notice shown while the last one fades out stays.
        SnackBar::showNotice(&window, QStringLiteral("First"), 50);
        // After 60 ms the 50 ms notice has run out; the second one, shown during its fade, must
        // still be visible 300 ms later.
        QTest::qWait(60);
        SnackBar::showNotice(&window, QStringLiteral("Second"));
        QTest::qWait(300);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->text(), QStringLiteral("Second"));
    }

    // What a screen reader reads when the notice is announced (the platform bridge that delivers the alert
    // does not exist offscreen).
    void readAsAlert()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *bar = SnackBar::showNotice(&window, QStringLiteral("Payment link copied"));
        auto *accessible = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::AlertMessage);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Payment link copied"));
        QVERIFY(!accessible->state().invisible);
        SnackBar::showNotice(&window, QStringLiteral("Saved"));
        // The interface queried earlier reports the replacing text.
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Saved"));
    }
};

QTEST_MAIN(TestSnackBar)
#include "tst_snack_bar.moc"
