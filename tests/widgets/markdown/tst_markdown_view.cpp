/*
 * Drives a shown MarkdownView and checks what a user sees and does. Covered areas include per-item
 * rebuilding while a reply streams in, partial repaints that match a full repaint, and
 * sideways-scrolling code blocks whose widgets move to the blocks in view. Also covered are copy
 * buttons, mouse and keyboard selection, links, accessible text, page direction and height for
 * width. Page builds a shown window around one view laid out completely at a width. PaintedArea
 * records the regions the view is asked to repaint. The pixel tests compare a grab of the window
 * with a fresh render of it through firstStalePixel.
 */
#include "support/stale_pixel.h"
#include "widgets/markdown/markdown_code_block_view.h"
#include "widgets/markdown/markdown_code_item.h"
#include "widgets/markdown/markdown_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QPaintEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <optional>

using namespace zelko;
using namespace zelko::testing;

namespace {

// A shown page holding one view at a given width, laid out completely.
struct Page
{
    Page(const QString &markdown, int width, Qt::LayoutDirection direction, const MarkdownStyle &style)
    {
        page = std::make_unique<QWidget>();
        page->setLayoutDirection(direction);
        view = new MarkdownView(page.get());
        view->setMarkdownStyle(style);
        view->setMarkdown(markdown);
        // flush applies the markdown at once. Without it, setMarkdown is applied only later (see
        // updatesArriveOncePerFrame), and heightForWidth would measure a document the text has not
        // reached.
        view->flush();
        view->setGeometry(0, 0, width, view->heightForWidth(width));
        page->resize(width, view->height());
        page->show();
        // Once shown, every item is laid out, and the geometry is set again from the measured
        // height in case full layout changed it. processEvents then delivers the resulting events,
        // so each test starts from a settled widget.
        view->layoutAll();
        view->setGeometry(0, 0, width, view->heightForWidth(width));
        page->resize(width, view->height());
        QCoreApplication::processEvents();
    }

    Page(const QString &markdown, int width, Qt::LayoutDirection direction = Qt::LeftToRight)
        : Page(markdown, width, direction, MarkdownStyle::light())
    { }

    // The middle of the first line of an item, at a horizontal position.
    QPoint firstLine(int item, int x) const
    {
        MarkdownDocumentLayout &document = view->document();
        const QRectF rect = document.itemRect(item);
        // y is the item's top in the document plus its first-line centre offset. A top of 40 and a
        // centre of 9 give y = 49.
        return QPoint(x, int(rect.top() + document.item(item).firstLineCenter()));
    }

    std::unique_ptr<QWidget> page;
    MarkdownView *view = nullptr;
};

// Collects what a widget is asked to repaint.
class PaintedArea : public QObject
{
public:
    // The filter stays installed for the PaintedArea's lifetime. Callers reset region themselves
    // between steps.
    explicit PaintedArea(QWidget *widget) { widget->installEventFilter(this); }

    QRegion region;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        // Returning false lets every paint event still reach the widget. The filter only adds each
        // paint region to region.
        return false;
    }
};

} // namespace

class TestMarkdownView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Registers the regular and bold font files from the source tree, so Persian text in these
        // tests has fonts to draw with.
        const QString fonts = QStringLiteral(ZELKO_SOURCE_DIR "/assets/fonts/");
        for (const char *weight : { "Regular", "Bold" })
            QFontDatabase::addApplicationFont(fonts + QStringLiteral("Vazirmatn-%1.ttf").arg(QLatin1String(weight)));
    }

    void streamingRebuildsOnlyWhatChanged_data()
    {
        // Each row gives starting markdown, chunks appended one at a time, and for each chunk how
        // many items that step must rebuild.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("appended");
        QTest::addColumn<QList<int>>("rebuilt");
        QTest::newRow("paragraph grows") << "intro\n\nsecond para" << QStringList { "graph", " grows on" }
                                         << QList<int> { 1, 1 };
        QTest::newRow("new paragraphs") << "a\n\nb" << QStringList { "\n\nc", "cc", "\n\nd" } << QList<int> { 1, 1, 1 };
        QTest::newRow("list item grows, then a new one")
            << "intro\n\n- one\n- two" << QStringList { " more", "\n- three" } << QList<int> { 1, 1 };
        QTest::newRow("code grows line by line") << "text\n\n```cpp\nline1\n"
                                                 << QStringList { "line2\n", "line3" } << QList<int> { 1, 1 };
        QTest::newRow("table gains rows") << "intro\n\n|a|b|\n|---|---|\n|1|2|\n"
                                          << QStringList { "|3|4|\n", "|5|" } << QList<int> { 1, 1 };
        // Adding a blank line and a third item turns the list loose, and this single step must
        // rebuild two items rather than one.
        QTest::newRow("tight list turns loose") << "intro\n\n- a\n- b" << QStringList { "\n\n- c" } << QList<int> { 2 };
        // The "===" line underlines "Title", turning that paragraph into a heading in one rebuild.
        QTest::newRow("paragraph becomes heading") << "a\n\nTitle" << QStringList { "\n===" } << QList<int> { 1 };
    }

    void streamingRebuildsOnlyWhatChanged()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, appended);
        QFETCH(QList<int>, rebuilt);
        Page shown(start, 500);
        MarkdownView &view = *shown.view;
        const MarkdownItem *first = &view.document().item(0);
        QString text = start;
        for (qsizetype step = 0; step < appended.size(); ++step) {
            // Reading rebuiltItems before each step counts only what that step rebuilt.
            const int before = view.stats().rebuiltItems;
            text += appended[step];
            view.setMarkdown(text);
            view.flush();
            QCOMPARE(view.stats().rebuiltItems - before, rebuilt[step]);
            // Item 0 must stay the same object by address across all steps, so content above the
            // change is kept, not rebuilt.
            QCOMPARE(&view.document().item(0), first);
        }
    }

    // A reply growing in steps repaints only what may have changed (down from the line where the old
    // and the new text part); what the window then shows is what a fresh paint of everything shows.
    void growingTextShowsWhatAFreshPaintShows_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        // The text three characters at a time.
        const auto growing = [](const QString &text) {
            QStringList steps;
            // Prefixes end at 1, 4, 7 and so on. If a cut would end on a high surrogate, the end
            // moves on by one so no prefix splits a surrogate pair, and later ends count on from
            // there.
            for (qsizetype end = 1; end <= text.size(); end += 3) {
                if (text.at(end - 1).isHighSurrogate())
                    ++end;
                steps.append(text.left(end));
            }
            return steps;
        };
        QTest::newRow("prose with emphasis, code, a link and numbers") << growing(
            QStringLiteral("Intro line.\n\nThe service answers each request with a **streamed reply** that grows "
                           "word by word, with `inline code`, a [link](https://example.com/a) and figures such as "
                           "1,250.75 or (42%) at the ends of lines; *emphasis that runs over the edge of a line* "
                           "ends here. Done: 3 + 4 = 7.")) << Qt::LeftToRight;
        // clang-format off
        QTest::newRow("Persian with English words and digits")
            << growing(QString::fromUtf8("مقدمه\n\nاین پاسخ به صورت جریانی ارسال می‌شود و با کلمه‌های English و "
                                 "اعداد ۱۲۳ و 456 در میان متن، **بخش پررنگ** و `code` ادامه پیدا می‌کند تا "
                                 "چند خط را پر کند. (پایان) 2024."))
            << Qt::RightToLeft;
        // clang-format on
        QTest::newRow("English inside a right-to-left page, neutral endings")
            << growing(QString::fromUtf8("Some English text on a Persian page, then فارسی again, then numbers 12 34 "
                                         "56 ... and !!! before more words come along to wrap the line further."))
            << Qt::RightToLeft;
        QTest::newRow("a word longer than a line") << growing(
            QStringLiteral("Start of a paragraph with an address "
                           "https://example.com/a/very/long/path/that/does/not/fit/on/one/line/at/all/and/keeps/going "
                           "and words after it.")) << Qt::LeftToRight;
        QTest::newRow("hard breaks and a list") << growing(
            QStringLiteral("First line  \nsecond line of the same paragraph  \nthird one\n\n- item one grows "
                           "and grows over the edge\n- item two"))
                                                << Qt::LeftToRight;
        // An item above the growing paragraph is dropped (the reply's cleaner takes back a repeat):
        // the paragraph moves up, so none of its lines is where it was.
        const QString list = QStringLiteral("Intro\n\n- one\n- two\n- three\n\n");
        const QString last = QStringLiteral("The last paragraph grows on and on, over the edge of the line and "
                                            "further, line after line, until it holds a few lines and more");
        // The first steps grow the list and the first 100 characters of the paragraph. Later steps
        // drop "- three" and grow the paragraph from 100 characters in steps of 4.
        QStringList dropped = growing(list + last.left(100));
        for (qsizetype end = 100; end <= last.size(); end += 4)
            dropped.append(QStringLiteral("Intro\n\n- one\n- two\n\n") + last.left(end));
        QTest::newRow("an item above a growing paragraph is dropped") << dropped << Qt::LeftToRight;
    }

    void growingTextShowsWhatAFreshPaintShows()
    {
        QFETCH(QStringList, steps);
        QFETCH(Qt::LayoutDirection, direction);
        constexpr int width = 260;
        QWidget page;
        page.setLayoutDirection(direction);
        // The page fills its own background, so the screen and the fresh render both start from
        // the same painted background.
        page.setAutoFillBackground(true);
        // Tall enough from the start: a window that grows repaints whole, which would hide a stale line.
        page.resize(width, 700);
        auto *view = new MarkdownView(&page);
        view->setMarkdownStyle(MarkdownStyle::light());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        PaintedArea painted(view);
        bool repaintedPart = false;
        for (const QString &step : steps) {
            view->setMarkdown(step);
            view->flush();
            view->setGeometry(0, 0, width, view->heightForWidth(width));
            // The region is cleared after the resize and before events run, so it holds only what
            // this step repaints.
            painted.region = QRegion();
            // Three rounds of processing and posted-event delivery let repaints queued by earlier
            // events run before the grab.
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents();
            }
            // A step counts as a partial repaint when something was painted and the painted area
            // starts more than 40 pixels down. Once set, the flag stays true.
            repaintedPart = repaintedPart || (!painted.region.isEmpty() && painted.region.boundingRect().top() > 40);
            const QImage shown = page.screen()->grabWindow(page.winId()).toImage();
            QImage fresh(shown.size(), shown.format());
            // Black pre-fill means any pixel render leaves untouched stands out against the page
            // background.
            fresh.fill(Qt::black);
            page.render(&fresh);
            const std::optional<QPoint> stale = firstStalePixel(shown, fresh);
            QVERIFY2(!stale,
                qPrintable(QStringLiteral("after %1 characters, at (%2, %3)")
                               .arg(step.size())
                               .arg(stale ? stale->x() : 0)
                               .arg(stale ? stale->y() : 0)));
        }
        // The paragraph that grew was not repainted whole each time.
        QVERIFY(repaintedPart);
    }

    // This view is never shown or flushed. The calls stay pending (applies is 0) while markdown()
    // already returns the latest text. QTRY_COMPARE then runs the event loop, in which all pending
    // text arrives in a single apply, after which the document holds what the view holds.
    void updatesArriveOncePerFrame()
    {
        MarkdownView view;
        const QString reply = QStringLiteral("A reply that streams in, a few characters at a time. ").repeated(20);
        for (qsizetype end = 1; end <= reply.size(); end += 3)
            view.setMarkdown(reply.left(end));
        QCOMPARE(view.stats().applies, 0);
        // markdown() must be a prefix of the reply, namely the last one passed in, not an older
        // one.
        QCOMPARE(view.markdown(), reply.left(view.markdown().size()));
        QTRY_COMPARE(view.stats().applies, 1);
        QCOMPARE(view.document().markdown(), view.markdown());
    }

    void codeBlockScrollsSideways()
    {
        const QString line = QStringLiteral("const auto result = compute(first, second, third, fourth, fifth, sixth);");
        // The Persian page is right-to-left, and the single code line is wider than the 320-pixel
        // view.
        Page shown(QString::fromUtf8("کد زیر را اجرا کنید:\n\n```cpp\n") + line + QStringLiteral("\n```"), 320,
            Qt::RightToLeft);
        const QList<MarkdownSideScrollHost *> hosts = shown.view->sideScrollHosts();
        QCOMPARE(hosts.size(), 1);
        auto *codeView = qobject_cast<MarkdownCodeBlockView *>(hosts.front());
        QVERIFY(codeView != nullptr);
        // The code block widget keeps left-to-right direction even on a right-to-left page.
        QCOMPARE(codeView->layoutDirection(), Qt::LeftToRight);
        auto *item = dynamic_cast<MarkdownCodeItem *>(codeView->item());
        QVERIFY(item != nullptr);
        QVERIFY(item->contentWidth() > codeView->width());
        QVERIFY(codeView->scrollBar()->isVisible());
        // The scroll bar's range is the item's scroll range truncated to int. Setting the bar to
        // its maximum must move the item's offset to the full range.
        QCOMPARE(codeView->scrollBar()->maximum(), int(item->scrollRange()));
        codeView->scrollBar()->setValue(codeView->scrollBar()->maximum());
        QCOMPARE(item->scrollOffset(), item->scrollRange());
        // The code stays one line high: it moves instead of wrapping.
        QCOMPARE(item->height(),
            item->codeTop() + item->lineBox() + MarkdownStyle::light().codePadding
                + MarkdownStyle::light().sideScrollBarHeight);
    }

    // A long reply does not keep a widget for every code block it has shown: widgets of blocks far
    // out of view go to the blocks that come into it, with nothing of the last block left on them.
    void farCodeBlocksLendTheirWidgets()
    {
        // There are 40 blocks, and block i repeats "argument, " 40 - i times, so block 0 is the
        // widest and block 39 holds one. The first block is scrolled to its end, then the view is
        // scrolled down a screen at a time.
        constexpr int blocks = 40;
        QString reply;
        QStringList codes;
        for (int i = 0; i < blocks; ++i) {
            // One line each, too wide for the view, the first the widest.
            codes.append(QStringLiteral("call_%1(%2);").arg(i).arg(QStringLiteral("argument, ").repeated(blocks - i)));
            // Each code block follows a "Step i:" paragraph, so items alternate between paragraph
            // and code.
            reply += QStringLiteral("Step %1:\n\n```c\n%2\n```\n\n").arg(i).arg(codes.last());
        }
        QWidget window;
        window.resize(400, 300);
        auto *view = new MarkdownView(&window);
        view->setMarkdown(reply);
        view->flush();
        // The view takes its full document height inside a 400x300 window. Scrolling is simulated
        // by moving the view up with move(0, -y).
        view->setGeometry(0, 0, 400, view->heightForWidth(400));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        view->layoutAll();
        view->resize(400, view->heightForWidth(400));

        const auto codeViews = [view] {
            // Widgets of blocks not laid out yet wait hidden.
            QList<MarkdownCodeBlockView *> shown;
            for (MarkdownSideScrollHost *host : view->sideScrollHosts()) {
                if (host->isVisible())
                    shown.append(qobject_cast<MarkdownCodeBlockView *>(host));
            }
            return shown;
        };
        QTRY_VERIFY(!codeViews().isEmpty());
        MarkdownCodeBlockView *first = codeViews().front();
        auto *firstItem = dynamic_cast<MarkdownCodeItem *>(first->item());
        QVERIFY(firstItem != nullptr);
        QCOMPARE(firstItem->code(), codes.front());
        QTRY_VERIFY(first->scrollBar() != nullptr && first->scrollBar()->isVisible());
        // Only the first block is scrolled. A widget that carried this offset over to another
        // block would show it there.
        first->scrollBar()->setValue(first->scrollBar()->maximum());
        const qreal firstOffset = firstItem->scrollOffset();
        QVERIFY(firstOffset > 0);

        // Scrolling down, a screen at a time.
        QSet<const MarkdownItem *> served;
        qsizetype most = 0;
        // bottom is the last y at which the window still shows view content. y goes 0, 250, 500
        // and so on, clamped to bottom, and the loop ends after the step at bottom. A view height
        // of 2000 gives steps 0 to 1500, then 1700.
        const int bottom = view->height() - window.height();
        for (int y = 0;; y = std::min(bottom, y + 250)) {
            view->move(0, -y);
            // Every block in sight gets its widget.
            const auto allServed = [&] {
                QSet<const MarkdownItem *> hosted;
                for (MarkdownCodeBlockView *code : codeViews())
                    hosted.insert(code->item());
                MarkdownDocumentLayout &document = view->document();
                for (int i = 0; i < document.itemCount(); ++i) {
                    // Any code item whose rectangle meets the visible band from y to y + 300 must
                    // be the item of a visible widget. QTRY_VERIFY retries because widgets may be
                    // handed over only after events are processed.
                    if (document.item(i).spec().kind == MarkdownItemKind::Code
                        && document.itemRect(i).intersects(QRectF(0, y, 400, window.height()))
                        && !hosted.contains(&document.item(i)))
                        return false;
                }
                return true;
            };
            QTRY_VERIFY(allServed());
            const QList<MarkdownCodeBlockView *> shown = codeViews();
            // most records the largest number of visible code widgets at any one position.
            most = std::max(most, shown.size());
            for (MarkdownCodeBlockView *code : shown) {
                auto *item = dynamic_cast<MarkdownCodeItem *>(code->item());
                QVERIFY(item != nullptr);
                served.insert(item);
                // Each widget shows its own block's place, not the one it had before.
                if (code->scrollBar() != nullptr && code->scrollBar()->isVisible())
                    QCOMPARE(code->scrollBar()->value(), qRound(item->scrollOffset()));
                // Every block other than the first must start at offset 0. A lent widget that
                // passed on the first block's offset fails here.
                if (item != firstItem)
                    QCOMPARE(item->scrollOffset(), 0.0);
            }
            if (y == bottom)
                break;
        }
        // Each of the 40 blocks had a visible widget at some point during the scroll.
        QCOMPARE(served.size(), blocks);
        // Only the blocks near the view hold widgets, however many the reply has.
        QVERIFY2(most < blocks / 2, qPrintable(QString::number(most)));

        // The last block's copy button copies the last block's code.
        MarkdownCodeBlockView *last = codeViews().back();
        QCOMPARE(dynamic_cast<MarkdownCodeItem *>(last->item())->code(), codes.back());
        // Clearing the clipboard first makes the comparison depend on this click alone.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(last->copyButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), codes.back());

        // Back at the top, the first block is where it was left.
        view->move(0, 0);
        QCoreApplication::processEvents();
        QTRY_VERIFY(!codeViews().isEmpty() && codeViews().front()->item() == firstItem);
        // After the move back, the first block's widget must return with the stored offset,
        // rounded as the scroll bar's integer value is.
        QTRY_COMPARE(codeViews().front()->scrollBar()->value(), qRound(firstOffset));

        // Tab goes through the copy buttons from the top down.
        const QList<MarkdownCodeBlockView *> shown = codeViews();
        QList<QWidget *> buttons;
        for (MarkdownCodeBlockView *code : shown)
            buttons.append(code->copyButton());
        QList<QWidget *> reached;
        // Follows the window's focus chain until it returns to the window, collecting copy buttons
        // in the order they are reached. That order must match the top-to-bottom order of the
        // visible widgets.
        for (QWidget *next = window.nextInFocusChain(); next != &window; next = next->nextInFocusChain()) {
            if (buttons.contains(next))
                reached.append(next);
        }
        QCOMPARE(reached, buttons);
    }

    void codeLanguageLabelStaysLeftOnARightToLeftPage()
    {
        // A Persian interface sets the application's direction, which painters start from.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        // The guard restores left-to-right even when a QVERIFY fails and returns early, so later
        // tests start from the default direction.
        const auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        const MarkdownStyle style = MarkdownStyle::light();
        Page shown(QString::fromUtf8("نمونهٔ کد:\n\n```javascript\nx = 1\n```"), 400, Qt::RightToLeft, style);
        MarkdownDocumentLayout &document = shown.view->document();
        QCOMPARE(document.itemCount(), 2);
        auto *item = dynamic_cast<MarkdownCodeItem *>(&document.item(1));
        QVERIFY(item != nullptr);
        const QRect panel = document.itemRect(1).toRect();
        const QImage image = shown.view->grab().toImage();
        // Ink of the label within the first forty pixels after the panel's left padding.
        const int left = panel.left() + int(style.codePadding);
        bool inkNearLeft = false;
        // Scans the band from the panel top down to where the code starts, 2 pixels in from each
        // end, over the 40 columns after the left padding. A pixel counts as ink when its
        // lightness is more than 60 below the code background's, so a label drawn at the right
        // leaves this strip empty.
        for (int y = panel.top() + 2; y < panel.top() + int(item->codeTop()) - 2 && !inkNearLeft; ++y) {
            for (int x = left; x < left + 40 && !inkNearLeft; ++x)
                inkNearLeft = image.pixelColor(x, y).lightness() < style.codeBackground.lightness() - 60;
        }
        QVERIFY(inkNearLeft);
    }

    void copyButtonCopiesTheExactCode_data()
    {
        // Each row pairs a style language code with the copy button's expected accessible name.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        QTest::newRow("persian") << "fa" << QString::fromUtf8("کپی کد");
        QTest::newRow("english") << "en"
                                 << "Copy code";
    }

    void copyButtonCopiesTheExactCode()
    {
        QFETCH(QString, language);
        QFETCH(QString, label);
        // The code holds a tab, trailing spaces, an empty line, leading spaces, quotes, a pipe and
        // Persian text, all of which must reach the clipboard unchanged.
        const QString code = QString::fromUtf8("if (a < b && c > d) {\n\treturn \"x|y\";  \n} // پایان\n\n  tail");
        MarkdownStyle style = MarkdownStyle::light();
        style.languageCode = language;
        Page shown(QStringLiteral("```c\n") + code + QStringLiteral("\n```\n"), 400, Qt::RightToLeft, style);
        // value(0) gives nullptr when there is no host, so the check below fails cleanly instead
        // of crashing.
        auto *codeView = qobject_cast<MarkdownCodeBlockView *>(shown.view->sideScrollHosts().value(0));
        QVERIFY(codeView != nullptr);
        QCOMPARE(codeView->copyButton()->accessibleName(), label);
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(codeView->copyButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), code);
    }

    void dragSelectsAndCopies()
    {
        Page shown(QStringLiteral("alpha beta\n\ngamma delta"), 400);
        MarkdownView &view = *shown.view;
        QTest::mousePress(&view, Qt::LeftButton, {}, shown.firstLine(0, 0));
        QTest::mouseMove(&view, QPoint(399, view.height() - 1));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(399, view.height() - 1));
        // Dragging from x = 0 on the first line to the bottom-right corner selects both
        // paragraphs, joined by one newline. Ctrl+C copies that same text.
        QCOMPARE(view.selectedText(), QStringLiteral("alpha beta\ngamma delta"));
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("alpha beta\ngamma delta"));
    }

    void dragSelectsRightToLeftText()
    {
        Page shown(QString::fromUtf8("سلام دنیا"), 400, Qt::RightToLeft);
        MarkdownView &view = *shown.view;
        // A Persian line starts at the right.
        QTest::mousePress(&view, Qt::LeftButton, {}, shown.firstLine(0, 399));
        const QPoint end = shown.firstLine(0, 0);
        QTest::mouseMove(&view, end);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, end);
        QCOMPARE(view.selectedText(), QString::fromUtf8("سلام دنیا"));
    }

    void doubleClickSelectsAWord()
    {
        Page shown(QStringLiteral("alpha beta gamma"), 400);
        MarkdownView &view = *shown.view;
        // x = 2 falls inside "alpha", and a double-click extends the selection to the whole word.
        QTest::mouseDClick(&view, Qt::LeftButton, {}, shown.firstLine(0, 2));
        QCOMPARE(view.selectedText(), QStringLiteral("alpha"));
    }

    void selectAllCopiesEverything()
    {
        Page shown(
            QStringLiteral("# Title\n\n- item\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n```\ncode\n```\n\nlast"), 500);
        MarkdownView &view = *shown.view;
        // Focus is needed for the Ctrl+A and Ctrl+C shortcuts to reach the view.
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        // The heading marker and list bullet drop out, table cells join with tabs and rows with
        // newlines, and the code fences disappear.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Title\nitem\na\tb\n1\t2\ncode\nlast"));
        QCOMPARE(view.plainText(), QGuiApplication::clipboard()->text());
    }

    // Hidden break opportunities inside a long word stay out of selection, copy and hit-testing.
    void longWordSelectsAndCopiesAsWritten()
    {
        // One word with no spaces, built by repeating the string 30 times.
        const QString blob = QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0NTY3ODk").repeated(30);
        const QString plain = QStringLiteral("see ") + blob + QStringLiteral(" end");
        Page shown(plain, 400);
        MarkdownView &view = *shown.view;
        QCOMPARE(view.plainText(), plain);
        // The word must wrap over several lines: the view is taller than ten first-line centre
        // offsets.
        QVERIFY(view.height() > 10 * view.document().item(0).firstLineCenter());

        // The arguments are a start and an end in plain-text positions, so the span is 1200 - 100
        // = 1100 characters. Break points inside the word must add none.
        view.selectPlainRange(100, 1200);
        QCOMPARE(view.selectedText(), plain.mid(100, 1100));
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), plain);

        // Dragged from the start to the end of the last line: hit-testing finds the ends.
        view.clearSelection();
        QTest::mousePress(&view, Qt::LeftButton, {}, shown.firstLine(0, 0));
        QTest::mouseMove(&view, QPoint(399, view.height() - 1));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(399, view.height() - 1));
        // The same corner drag as in dragSelectsAndCopies must select the whole text, including
        // the wrapped word.
        QCOMPARE(view.selectedText(), plain);
    }

    void clickOnLinkActivatesIt_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<int>("linkX");
        QTest::addColumn<int>("textX");
        QTest::newRow("english") << "[site](https://example.com) and more words" << Qt::LeftToRight << 5 << 200;
        // The link opens each line. In the Persian row the line starts at the right edge, so the
        // link is clicked at x = 395.
        QTest::newRow("persian") << QString::fromUtf8("[سایت](https://example.com) و چند واژه دیگر") << Qt::RightToLeft
                                 << 395 << 250;
    }

    void clickOnLinkActivatesIt()
    {
        QFETCH(QString, markdown);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(int, linkX);
        QFETCH(int, textX);
        Page shown(markdown, 400, direction);
        MarkdownView &view = *shown.view;
        QSignalSpy activated(&view, &MarkdownView::linkActivated);
        QTest::mouseClick(&view, Qt::LeftButton, {}, shown.firstLine(0, textX));
        QCOMPARE(activated.size(), 0);
        QTest::mouseClick(&view, Qt::LeftButton, {}, shown.firstLine(0, linkX));
        QCOMPARE(activated.size(), 1);
        // The signal's first argument carries the link target.
        QCOMPARE(activated.front().front().toString(), QStringLiteral("https://example.com"));
        // A drag that starts on a link selects instead.
        QTest::mousePress(&view, Qt::LeftButton, {}, shown.firstLine(0, linkX));
        QTest::mouseMove(&view, shown.firstLine(0, textX));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, shown.firstLine(0, textX));
        QCOMPARE(activated.size(), 1);
        QVERIFY(view.hasSelection());
    }

    void keyboardReachesLinks()
    {
        Page shown(QStringLiteral("[one](https://one.example) and [two](mailto:two@example.com)"), 400);
        MarkdownView &view = *shown.view;
        QSignalSpy activated(&view, &MarkdownView::linkActivated);
        // Key events reach the view only when its window is active, hence the wait.
        shown.page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown.page.get()));
        view.clearFocus();
        // Clearing focus first makes this a real focus change with the Tab reason, which selects
        // the first link.
        view.setFocus(Qt::TabFocusReason);
        QCOMPARE(view.selectedText(), QStringLiteral("one"));
        QTest::keyClick(&view, Qt::Key_Tab);
        QCOMPARE(view.selectedText(), QStringLiteral("two"));
        // Return activates the link that Tab selected, so exactly one signal arrives, carrying the
        // second URL.
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.front().front().toString(), QStringLiteral("mailto:two@example.com"));
    }

    void screenReadersGetThePlainText()
    {
        Page shown(QString::fromUtf8("**سلام** دنیا\n\n- item `code`"), 400, Qt::RightToLeft);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(shown.view);
        QVERIFY(accessible != nullptr);
        QAccessibleTextInterface *text = accessible->textInterface();
        QVERIFY(text != nullptr);
        const QString expected = QString::fromUtf8("سلام دنیا\nitem code");
        // The accessible text drops emphasis and backticks, drops the bullet and joins the blocks
        // with a newline. Its character count must equal that text's length.
        QCOMPARE(text->characterCount(), int(expected.size()));
        QCOMPARE(text->text(0, text->characterCount()), expected);
        QVERIFY(accessible->state().readOnly);
        // Selecting characters 0 to 4 through the accessible interface must select the first
        // Persian word in the view.
        text->setSelection(0, 0, 4);
        QCOMPARE(shown.view->selectedText(), QString::fromUtf8("سلام"));
    }

    void selectionSurvivesStreamingBelowIt()
    {
        Page shown(QStringLiteral("first paragraph\n\nsecond"), 400);
        MarkdownView &view = *shown.view;
        QTest::mouseDClick(&view, Qt::LeftButton, {}, shown.firstLine(0, 2));
        QCOMPARE(view.selectedText(), QStringLiteral("first"));
        view.setMarkdown(QStringLiteral("first paragraph\n\nsecond grows"));
        view.flush();
        // Growth in the paragraph below must neither clear nor shift the selection in the first
        // one.
        QCOMPARE(view.selectedText(), QStringLiteral("first"));
    }

    // A selection in a paragraph that then grows goes, highlight and all, though most of the
    // paragraph's lines are kept as they were painted.
    void selectionInAGrowingParagraphLeavesNoHighlight()
    {
        const QString text = QStringLiteral("intro\n\n") + QStringLiteral("words on many lines ").repeated(12);
        Page shown(text, 300);
        MarkdownView &view = *shown.view;
        // Double-clicking at x = 20 on item 1's first line selects a word in the long paragraph
        // that grows next.
        QTest::mouseDClick(&view, Qt::LeftButton, {}, shown.firstLine(1, 20));
        QVERIFY(view.hasSelection());
        QCoreApplication::processEvents();
        view.setMarkdown(text + QStringLiteral("and more"));
        view.flush();
        QVERIFY(!view.hasSelection());
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
        }
        const QImage onScreen = shown.page->screen()->grabWindow(shown.page->winId()).toImage();
        QImage fresh(onScreen.size(), onScreen.format());
        fresh.fill(Qt::black);
        shown.page->render(&fresh);
        // With the selection gone, the screen must match a fresh render, so no highlight is left
        // on kept lines.
        QVERIFY(!firstStalePixel(onScreen, fresh));
    }

    void pageDirectionDecidesNeutralParagraphs()
    {
        // Digits and a space carry no strong direction, so the paragraph takes the page's
        // direction.
        Page shown(QStringLiteral("123 456"), 400, Qt::RightToLeft);
        const auto direction = [&] {
            std::vector<MarkdownLeaf *> leaves;
            shown.view->document().item(0).collectLeaves(leaves);
            return static_cast<MarkdownTextLeaf *>(leaves.front())->direction();
        };
        QCOMPARE(direction(), Qt::RightToLeft);
        shown.page->setLayoutDirection(Qt::LeftToRight);
        // The new page direction is seen at once, with no new setMarkdown and no event processing.
        QCOMPARE(direction(), Qt::LeftToRight);
    }

    void heightFollowsWidth()
    {
        Page shown(QStringLiteral("word ").repeated(200), 600);
        MarkdownView &view = *shown.view;
        const int wide = view.heightForWidth(600);
        const int narrow = view.heightForWidth(300);
        // Narrower widths wrap into more lines and give a greater height.
        QVERIFY(narrow > wide);
        // Asking for the narrow height does not change the answer for 600.
        QCOMPARE(view.heightForWidth(600), wide);
        // A short reply asks for a narrow bubble.
        Page greeting(QStringLiteral("Hi!"), 600);
        // A three-character reply on a 600-pixel page must ask for less than 100 pixels of width.
        QVERIFY(greeting.view->sizeHint().width() < 100);
    }
};

QTEST_MAIN(TestMarkdownView)
#include "tst_markdown_view.moc"
