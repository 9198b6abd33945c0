/*
 * Checks GuideDialog on the sample document. The texts must form one column in reading order with
 * fixed gaps between them, and the dialog must close by its button or by a press outside its card.
 * init shows a fresh host window for each test. openGuide starts showAndMark, which sets a shared
 * flag once GuideDialog::show finishes, and finds the dialog as the active modal widget. The flag
 * is a shared_ptr copied into the coroutine, so it stays valid whether the test or the coroutine
 * ends first.
 */
#include "core/theme/paragraph_label.h"
#include "core/theme/zelko_theme.h"
#include "widgets/guide_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace zelko;

namespace {

// Covers every kind of part: lead, intro, a section of plain paragraphs, a section with bullets
// and a closing paragraph, and a final closing.
GuideDocument sample()
{
    return {
        .title = QStringLiteral("Guide"),
        .lead = QStringLiteral("Lead sentence."),
        .intro = { QStringLiteral("Intro paragraph.") },
        .sections = {
            { .title = QStringLiteral("1. Plain"), .paragraphs = { QStringLiteral("First."), QStringLiteral("Second.") } },
            { .title = QStringLiteral("2. Listed"),
                .paragraphs = { QStringLiteral("Before the list.") },
                .bullets = { QStringLiteral("One item."), QStringLiteral("Another item.") },
                .closing = { QStringLiteral("After the list.") } },
        },
        .closing = { QStringLiteral("Closing paragraph.") },
    };
}

// Not awaited by its caller; the tests expect the flag to turn true once the dialog has closed.
QCoro::Task<void> showAndMark(QWidget *host, std::shared_ptr<bool> closed)
{
    co_await GuideDialog::show(host, QStringLiteral("Close"), sample());
    *closed = true;
}

// The labels of the dialog's column from top to bottom.
QList<ParagraphLabel *> labelsInOrder(const GuideDialog &dialog)
{
    QList<ParagraphLabel *> labels = dialog.column()->findChildren<ParagraphLabel *>();
    // Bullet marks are dropped so that the list holds only the texts.
    labels.removeIf([](const ParagraphLabel *label) { return label->objectName() == u"guideBulletMark"; });
    // Sorting by vertical position makes the order follow the layout rather than the order
    // findChildren returns.
    std::sort(labels.begin(), labels.end(), [&dialog](const ParagraphLabel *a, const ParagraphLabel *b) {
        return a->mapTo(dialog.column(), QPoint()).y() < b->mapTo(dialog.column(), QPoint()).y();
    });
    return labels;
}

} // namespace

// The guide dialog: its column of texts with the gaps between them, and the two ways to close it.
class TestGuideDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> _host;

    GuideDialog *openGuide(std::shared_ptr<bool> closed)
    {
        // The task is left running; the dialog is reached through the active modal widget instead.
        showAndMark(_host.get(), closed);
        GuideDialog *dialog = nullptr;
        const bool shown = QTest::qWaitFor([&dialog] {
            dialog = qobject_cast<GuideDialog *>(QApplication::activeModalWidget());
            return dialog && dialog->isVisible();
        });
        // Null when no visible guide appeared before qWaitFor's timeout; callers QVERIFY the
        // result.
        return shown ? dialog : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { ZelkoTheme::apply(*qApp, ThemeMode::light); }

    void init()
    {
        _host = std::make_unique<QWidget>();
        _host->resize(800, 900);
        _host->show();
        QVERIFY(QTest::qWaitForWindowExposed(_host.get()));
    }

    void cleanup() { _host.reset(); }

    void gapsBetweenTheTexts()
    {
        auto closed = std::make_shared<bool>(false);
        GuideDialog *dialog = openGuide(closed);
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Guide"));
        QVERIFY(dialog->titleLabel()->font().bold());
        // Delivers pending layout requests so that the positions measured below are final.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QList<ParagraphLabel *> labels = labelsInOrder(*dialog);
        QStringList texts;
        for (const ParagraphLabel *label : labels)
            texts.append(label->text());
        QCOMPARE(texts,
            QStringList({ "Lead sentence.", "Intro paragraph.", "1. Plain", "First.", "Second.", "2. Listed",
                "Before the list.", "One item.", "Another item.", "After the list.", "Closing paragraph." }));
        // Measures from the bottom of label index to the top of the next label, both in column
        // coordinates. Indices follow the texts list above: 0 is the lead and 5 is "2. Listed".
        const auto gapAfter = [&](int index) {
            const int bottom = labels.at(index)->mapTo(dialog->column(), QPoint(0, labels.at(index)->height())).y();
            return labels.at(index + 1)->mapTo(dialog->column(), QPoint()).y() - bottom;
        };
        QCOMPARE(gapAfter(0), 12); // the lead
        QCOMPARE(gapAfter(1), 10); // an intro paragraph
        QCOMPARE(gapAfter(2), 6); // a section title
        QCOMPARE(gapAfter(3), 8); // between paragraphs
        // The last paragraph of a section without bullets: only the section's own gap.
        QCOMPARE(gapAfter(4), 12);
        QCOMPARE(gapAfter(6), 8); // before the bullets
        QCOMPARE(gapAfter(7), 6); // under an item
        // The last item's own 6 plus the 8 before the closing paragraph gives 14.
        QCOMPARE(gapAfter(8), 6 + 8); // under the last item, then before the closing paragraph
        QCOMPARE(gapAfter(9), 12); // the section's end
        // Items are indented by 8 at the start side.
        const int itemX = labels.at(7)->mapTo(dialog->column(), QPoint()).x();
        const int paragraphX = labels.at(6)->mapTo(dialog->column(), QPoint()).x();
        // Strictly more than 8, since the item text sits to the end side of its bullet mark.
        QVERIFY(itemX > paragraphX + 8);

        // The guard turns null once the dialog is deleted, which proves it was closed and not just
        // hidden.
        const QPointer<GuideDialog> guard(dialog);
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(*closed);
        QTRY_VERIFY(!guard);
    }

    // A press outside the card closes it; the window below is as it was.
    void closesOnAPressOutside()
    {
        auto closed = std::make_shared<bool>(false);
        GuideDialog *dialog = openGuide(closed);
        QVERIFY(dialog);
        // A click at the card's centre must not close it.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->card()->geometry().center());
        QVERIFY(!*closed);
        const QPointer<GuideDialog> guard(dialog);
        // (4, 4) is at the dialog's corner, outside the card.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(*closed);
        QTRY_VERIFY(!guard);
        QVERIFY(_host->isVisible());
    }
};

QTEST_MAIN(TestGuideDialog)
#include "tst_guide_dialog.moc"
