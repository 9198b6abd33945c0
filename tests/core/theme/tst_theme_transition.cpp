/*
 * Checks that ThemeTransition::run calls the apply callback exactly once before returning. On a
 * shown window, run also lays a mouse-transparent QLabel named zelkoThemeTransition over the whole
 * window, holding a snapshot of the old look, which must be gone within two seconds. A hidden
 * window or a null one gets the callback and no overlay.
 */
#include "core/theme/theme_transition.h"

#include <QLabel>
#include <QTest>
#include <QWidget>

using namespace zelko;

class TestThemeTransition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The old look lies over the window while the new one is applied underneath, then fades away.
    void crossFadesOverVisibleWindow()
    {
        QWidget window;
        window.resize(200, 120);
        window.setStyleSheet(QStringLiteral("background: #000000;"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        int applied = 0;
        ThemeTransition::run(&window, [&] {
            ++applied;
            window.setStyleSheet(QStringLiteral("background: #ffffff;"));
        });
        QCOMPARE(applied, 1);
        auto *overlay = window.findChild<QLabel *>(QStringLiteral("zelkoThemeTransition"));
        QVERIFY(overlay);
        QCOMPARE(overlay->geometry(), window.rect());
        QVERIFY(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The snapshot is still black at the centre although the style sheet is already white, so
        // it was taken before the callback ran.
        QCOMPARE(overlay->pixmap().toImage().pixelColor(100, 60), QColor(Qt::black));

        QTRY_VERIFY_WITH_TIMEOUT(!window.findChild<QLabel *>(QStringLiteral("zelkoThemeTransition")), 2000);
    }

    void hiddenWindowJustApplies()
    {
        QWidget window;
        int applied = 0;
        ThemeTransition::run(&window, [&] { ++applied; });
        QCOMPARE(applied, 1);
        QVERIFY(!window.findChild<QLabel *>());
        ThemeTransition::run(nullptr, [&] { ++applied; });
        QCOMPARE(applied, 2);
    }
};

QTEST_MAIN(TestThemeTransition)
#include "tst_theme_transition.moc"
