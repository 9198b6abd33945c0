#include "core/theme/zelko_theme.h"
#include "support/stale_pixel.h"
#include "widgets/chat/chat_script.h"
#include "widgets/chat/message_bubble.h"
#include "widgets/chat/message_list_view.h"
#include "widgets/chat/message_scroll_area.h"
#include "widgets/chat/typing_indicator.h"
#include "widgets/markdown/markdown_view.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace zelko;
using namespace zelko::testing;
using namespace std::chrono_literals;

namespace {

// The list in a window, as the chat area shows it.
struct Shown
{
    explicit Shown(AppState &state)
    {
        window = std::make_unique<QWidget>();
        window->setLayoutDirection(Qt::RightToLeft);
        list = new MessageListView(state, window.get());
        list->setGeometry(0, 0, 600, 500);
        window->resize(600, 500);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    bool atEnd() const { return list->scrollBar()->value() == list->scrollBar()->maximum(); }

    std::unique_ptr<QWidget> window;
    MessageListView *list = nullptr;
};

// Paragraphs that arrive `gap` apart, long enough to grow the list past its end each time.
QList<QByteArray> paragraphs(int count)
{
    QList<QByteArray> events;
    for (int i = 0; i < count; ++i)
        events.append(
            deltaEvent(QStringLiteral("Paragraph %1 of the streamed answer, a line or two long.\n\n").arg(i)));
    events.append(doneEvent());
    return events;
}

// The first bubble whose top is in the viewport, and its top.
std::pair<int, int> firstShown(const MessageListView &list)
{
    for (int i = 0; i < list.rowCount(); ++i) {
        const MessageBubble *bubble = list.bubbleAt(i);
        if (bubble && bubble->isVisible() && bubble->y() >= 0)
            return { i, bubble->y() };
    }
    return { -1, 0 };
}

QCoro::Task<void> sendInBackground(AppState *state, QString prompt)
{
    co_await state->sendPrompt(std::move(prompt));
}

// A scroll area on its own, a page of 400 px tall, its bar at the end of a first range.
bool showScrollArea(MessageScrollArea &area, int maximum)
{
    area.resize(300, 400);
    area.setScrollExtent(400, maximum, maximum);
    area.show();
    return QTest::qWaitForWindowExposed(&area);
}

// Counts the events of one type its watched objects receive.
class EventCounter : public QObject
{
public:
    EventCounter(QEvent::Type type, int *count)
        : _type(type)
        , _count(count)
    { }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == _type)
            ++*_count;
        return false;
    }

private:
    QEvent::Type _type;
    int *_count;
};

} // namespace

class TestMessageListView : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ChatScript> _script;

private Q_SLOTS:
    void initTestCase() { applyAppLook(); }
    void init() { _script = std::make_unique<ChatScript>(); }
    void cleanup()
    {
        _script.reset();
        QTest::qWait(20);
    }

    // The chat area may hide the list behind its loading indicator and show it again afterwards.
    void loadingEndScrollsToTheEnd_data()
    {
        QTest::addColumn<bool>("hiddenWhileLoading");
        QTest::newRow("shown") << false;
        QTest::newRow("hidden while loading") << true;
    }

    void loadingEndScrollsToTheEnd()
    {
        QFETCH(bool, hiddenWhileLoading);
        _script->conversation(longConversation(60));
        AppState &state = _script->state();
        Shown shown(state);
        shown.list->setVisible(!hiddenWhileLoading);
        ZELKO_AWAIT_VOID(state.openConversation(QStringLiteral("c-1")));
        QTest::qWait(50);
        // Nothing is laid out for a list nobody sees: it may be shown at another width.
        if (hiddenWhileLoading)
            QCOMPARE(shown.list->builtBubbleCount(), 0);
        shown.list->show();
        QTRY_COMPARE(shown.list->rowCount(), 60);
        QVERIFY(shown.list->scrollBar()->maximum() > 0);
        QTRY_VERIFY(shown.atEnd());
        MessageBubble *last = shown.list->bubbleAt(59);
        QVERIFY(last != nullptr);
        QVERIFY(last->isVisible());
        QCOMPARE(last->geometry().bottom() + 1 + MessageListView::paddingY, shown.list->viewport()->height());
    }

    // Near the end the list follows every piece; scrolled up it stays where the reader left it, until
    // the next prompt brings it back.
    void followsTheReplyUntilTheUserScrollsUp()
    {
        _script->conversation(longConversation(20));
        _script->stream(paragraphs(40), 40ms);
        AppState &state = _script->state();
        Shown shown(state);
        ZELKO_AWAIT_VOID(state.openConversation(QStringLiteral("c-1")));
        shown.list->flush();
        QTRY_VERIFY(shown.atEnd());

        sendInBackground(&state, QStringLiteral("Tell me a long story"));
        QTRY_VERIFY(state.messages()->last().content.size() > 200);
        QTRY_VERIFY(shown.atEnd());
        const int grown = shown.list->scrollBar()->maximum();
        QTRY_VERIFY(shown.list->scrollBar()->maximum() > grown + 50);
        QTRY_VERIFY(shown.atEnd());

        // Within 96 pixels of the end still counts as following.
        QScrollBar *bar = shown.list->scrollBar();
        bar->setValue(bar->maximum() - 60);
        QVERIFY(shown.list->stickToBottom());
        QTRY_VERIFY(shown.atEnd());

        bar->setValue(bar->maximum() - 400);
        QVERIFY(!shown.list->stickToBottom());
        const auto [row, y] = firstShown(*shown.list);
        QVERIFY(row >= 0);
        const int maximum = bar->maximum();
        QTRY_VERIFY(bar->maximum() > maximum + 50);
        QVERIFY(!shown.atEnd());
        QCOMPARE(firstShown(*shown.list), std::make_pair(row, y));
        QTRY_VERIFY_WITH_TIMEOUT(!state.isSending(), 10000);
        QCOMPARE(firstShown(*shown.list), std::make_pair(row, y));

        sendInBackground(&state, QStringLiteral("Once more"));
        QVERIFY(shown.list->stickToBottom());
        QTRY_VERIFY(state.messages()->last().content.size() > 200);
        QTRY_VERIFY(shown.atEnd());
        QTRY_VERIFY_WITH_TIMEOUT(!state.isSending(), 10000);
        QTRY_VERIFY(shown.atEnd());
    }

    // Dots while the reply is empty, the first words in their place, and the same bubble and view
    // through the rest of the stream.
    void typingDotsGiveWayToFirstWords()
    {
        _script->stream({ deltaEvent(QStringLiteral("First")), deltaEvent(QStringLiteral(" words")),
                            deltaEvent(QStringLiteral(" and more")), doneEvent() },
            300ms);
        AppState &state = _script->state();
        Shown shown(state);
        sendInBackground(&state, QStringLiteral("Hello"));
        shown.list->flush();
        QCOMPARE(shown.list->rowCount(), 2);
        MessageBubble *reply = shown.list->bubbleAt(1);
        QVERIFY(reply != nullptr);
        QVERIFY(reply->typingIndicator() != nullptr);
        QTRY_VERIFY(reply->markdownView() != nullptr);
        QCOMPARE(shown.list->bubbleAt(1), reply);
        QVERIFY(reply->typingIndicator() == nullptr);
        QVERIFY(reply->markdownView()->markdown().startsWith(QStringLiteral("First")));
        MarkdownView *view = reply->markdownView();
        QTRY_VERIFY_WITH_TIMEOUT(!state.isSending(), 10000);
        shown.list->flush();
        QCOMPARE(shown.list->bubbleAt(1), reply);
        QCOMPARE(reply->markdownView(), view);
        QTRY_COMPARE(view->markdown(), QStringLiteral("First words and more"));
    }

    // A reply that starts with a thought block shows dots, then its answer: never the thoughts, not
    // even a piece of a tag, in any frame.
    void thoughtBlockNeverFlashes()
    {
        _script->stream({ deltaEvent(QStringLiteral("<thi")), deltaEvent(QStringLiteral("nk>The user wants")),
                            deltaEvent(QStringLiteral(" a greeting; plan it.")), deltaEvent(QStringLiteral("</th")),
                            deltaEvent(QStringLiteral("ink>")), deltaEvent(QStringLiteral("Hello")),
                            deltaEvent(QStringLiteral(" there")), doneEvent() },
            60ms);
        AppState &state = _script->state();
        Shown shown(state);
        QStringList seen;
        QObject frames;
        QObject::connect(&state, &AppState::changed, &frames, [&] {
            shown.list->flush();
            if (MessageBubble *reply = shown.list->bubbleAt(1)) {
                if (MarkdownView *view = reply->markdownView()) {
                    view->flush();
                    seen.append(view->plainText());
                } else {
                    seen.append(reply->typingIndicator() ? QStringLiteral("(dots)") : QStringLiteral("(none)"));
                }
            }
        });
        ZELKO_AWAIT_VOID(state.sendPrompt(QStringLiteral("Hi")));
        QVERIFY(seen.contains(QStringLiteral("(dots)")));
        for (const QString &frame : seen) {
            QVERIFY2(!frame.contains(u'<') && !frame.contains(QStringLiteral("user"))
                    && !frame.contains(QStringLiteral("plan")),
                qPrintable(frame));
        }
        QCOMPARE(seen.last(), QStringLiteral("Hello there"));
    }

    // What the window shows while a reply streams (the list shifting what it painted, repainting only
    // what changed) is what painting everything afresh shows, in both themes and page directions.
    void streamedFramesMatchAFreshPaint_data()
    {
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("light, right to left") << ThemeMode::light << Qt::RightToLeft;
        QTest::newRow("dark, left to right") << ThemeMode::dark << Qt::LeftToRight;
    }

    void streamedFramesMatchAFreshPaint()
    {
        QFETCH(ThemeMode, theme);
        QFETCH(Qt::LayoutDirection, direction);
        ZelkoTheme::apply(*qApp, theme);
        const auto lightAgain = qScopeGuard([] { ZelkoTheme::apply(*qApp, ThemeMode::light); });
        const QString reply
            = QStringLiteral("## Plan\n\nA first paragraph of prose that wraps over more than one line of the bubble, "
                             "with **bold** and `code`.\n\n"
                             "- one item\n- another item that is long enough to wrap around the edge of the card\n\n"
                             "```cpp\nint main()\n{\n    return 0;\n}\n```\n\n"
                             "| name | value |\n|---|---|\n| width | 600 |\n| height | 500 |\n\n"
                             "این یک پاراگراف فارسی "
                             "است که باید درست نمایش "
                             "داده شود.\n\n");
        QList<QByteArray> events;
        QString text;
        for (int round = 0; round < 3; ++round)
            text += reply;
        for (qsizetype at = 0; at < text.size(); at += 23)
            events.append(deltaEvent(text.mid(at, 23)));
        events.append(doneEvent());
        _script->conversation(longConversation(6));
        _script->stream(events, 15ms);
        AppState &state = _script->state();
        Shown shown(state);
        shown.window->setLayoutDirection(direction);
        ZELKO_AWAIT_VOID(state.openConversation(QStringLiteral("c-1")));
        shown.list->flush();

        // Every pending placement and paint is done first; what is on screen is the offscreen
        // platform's copy of the window, the fresh paint the whole window painted into an image.
        // Antialiased edges painted in pieces may differ by a shade or two; anything painted stale
        // (a line of text, a border, a corner) differs by far more.
        bool matched = true;
        const auto compareFrames = [&](int step) {
            for (int i = 0; i < 3; ++i)
                QCoreApplication::sendPostedEvents();
            const QImage shownFrame = shown.window->screen()->grabWindow(shown.window->winId()).toImage();
            QImage freshFrame(shownFrame.size(), shownFrame.format());
            freshFrame.fill(Qt::black);
            shown.window->render(&freshFrame);
            if (const std::optional<QPoint> at = firstStalePixel(shownFrame, freshFrame)) {
                const QString shownPath = QDir::temp().filePath(QStringLiteral("zelko-shown-%1.png").arg(step));
                shownFrame.save(shownPath);
                freshFrame.save(QDir::temp().filePath(QStringLiteral("zelko-fresh-%1.png").arg(step)));
                matched = false;
                qWarning("frame %d differs from a fresh paint at (%d, %d): %s", step, at->x(), at->y(),
                    qPrintable(shownPath));
            }
        };
        compareFrames(0);
        sendInBackground(&state, QStringLiteral("Show me a plan"));
        int step = 0;
        while (state.isSending() && matched) {
            QTest::qWait(25);
            compareFrames(++step);
        }
        QTest::qWait(100);
        compareFrames(++step);
        QVERIFY(matched);
        QVERIFY(step > 20);
    }

    // A streaming reply lengthens the list on every update. The bar repaints while that moves its
    // handle, and no longer once the handle is down to its least length at the end.
    void scrollBarRepaintsOnlyAMovedHandle()
    {
        MessageScrollArea area;
        QVERIFY(showScrollArea(area, 200));
        QScrollBar *bar = area.verticalScrollBar();
        int paints = 0;
        EventCounter counter(QEvent::Paint, &paints);
        bar->installEventFilter(&counter);
        const auto settle = [] {
            for (int i = 0; i < 3; ++i)
                QCoreApplication::sendPostedEvents();
        };
        settle();
        const auto grown = [&](int maximum) {
            const QImage before = bar->grab().toImage();
            paints = 0;
            area.setScrollExtent(400, maximum, maximum);
            settle();
            const int painted = paints;
            return std::pair { painted, bar->grab().toImage() != before };
        };
        QCOMPARE(grown(600), std::pair(1, true));
        QCOMPARE(grown(20000), std::pair(1, true));
        for (int step = 1; step <= 10; ++step)
            QCOMPARE(grown(20000 + 80 * step), std::pair(0, false));

        // The user's own scrolling, and a shorter range, still move it.
        paints = 0;
        bar->setValue(bar->maximum() / 2);
        settle();
        QCOMPARE(paints, 1);
        area.setScrollExtent(400, 1000, 1000);
        settle();
        QCOMPARE(paints, 2);
    }

    // The bar shows once the list is longer than the viewport, stays while it grows, and goes when
    // it fits again. Its room is kept while it is hidden, on whichever side it is: the viewport never
    // changes, so nothing is laid out again at another width.
    void scrollBarShowsOnlyForALongerList_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }

    void scrollBarShowsOnlyForALongerList()
    {
        QFETCH(Qt::LayoutDirection, direction);
        MessageScrollArea area;
        area.setLayoutDirection(direction);
        QVERIFY(showScrollArea(area, 0));
        QScrollBar *bar = area.verticalScrollBar();
        QTRY_VERIFY(!bar->isVisible());
        const QRect viewport = area.viewport()->geometry();
        int resizes = 0;
        EventCounter counter(QEvent::Resize, &resizes);
        area.viewport()->installEventFilter(&counter);

        area.setScrollExtent(400, 600, 600);
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(!bar->parentWidget()->geometry().intersects(viewport));
        for (int maximum = 700; maximum <= 1500; maximum += 200)
            area.setScrollExtent(400, maximum, maximum);
        QTest::qWait(20);
        QVERIFY(bar->isVisible());
        area.setScrollExtent(400, 0, 0);
        QTRY_VERIFY(!bar->isVisible());
        QTest::qWait(20);
        QCOMPARE(area.viewport()->geometry(), viewport);
        QCOMPARE(resizes, 0);
    }

    // Only the last reply, finished and with nothing being sent, has actions.
    void onlyTheLastFinishedReplyShowsActions()
    {
        _script->conversation({ { QStringLiteral("user"), QStringLiteral("One") },
            { QStringLiteral("assistant"), QStringLiteral("First answer") },
            { QStringLiteral("user"), QStringLiteral("Two") },
            { QStringLiteral("assistant"), QStringLiteral("Second answer") } });
        _script->stream(paragraphs(4), 150ms);
        AppState &state = _script->state();
        Shown shown(state);
        ZELKO_AWAIT_VOID(state.openConversation(QStringLiteral("c-1")));
        shown.list->flush();
        const auto withActions = [&] {
            QList<int> rows;
            for (int i = 0; i < shown.list->rowCount(); ++i) {
                if (shown.list->bubbleAt(i) && shown.list->bubbleAt(i)->showsActions())
                    rows.append(i);
            }
            return rows;
        };
        QCOMPARE(withActions(), QList<int> { 3 });

        sendInBackground(&state, QStringLiteral("Three"));
        shown.list->flush();
        QVERIFY(state.isSending());
        QCOMPARE(withActions(), QList<int> {});
        QTRY_VERIFY(state.messages()->last().content.size() > 10);
        shown.list->flush();
        QCOMPARE(withActions(), QList<int> {});
        QTRY_VERIFY_WITH_TIMEOUT(!state.isSending(), 10000);
        shown.list->flush();
        QCOMPARE(withActions(), QList<int> { 5 });
    }

    // A long conversation builds only what is near the viewport; heights refined in idle time above
    // the viewport do not move what the reader sees.
    void buildsOnlyWhatIsNearTheViewport()
    {
        _script->conversation(longConversation(400));
        AppState &state = _script->state();
        Shown shown(state);
        ZELKO_AWAIT_VOID(state.openConversation(QStringLiteral("c-1")));
        shown.list->flush();
        QCOMPARE(shown.list->rowCount(), 400);
        QVERIFY2(shown.list->builtBubbleCount() < 20, qPrintable(QString::number(shown.list->builtBubbleCount())));

        QScrollBar *bar = shown.list->scrollBar();
        bar->setValue(bar->maximum() / 2);
        const auto [shownRow, y] = firstShown(*shown.list);
        QVERIFY(shownRow > 50);
        QTRY_VERIFY_WITH_TIMEOUT(shown.list->isRefined(), 20000);
        QCOMPARE(firstShown(*shown.list), std::make_pair(shownRow, y));
        QVERIFY(shown.list->builtBubbleCount() < 20);

        bar->setValue(0);
        QVERIFY(shown.list->bubbleAt(0) != nullptr);
        QCOMPARE(shown.list->bubbleAt(0)->y(), MessageListView::paddingY);
        QVERIFY(shown.list->bubbleAt(shownRow) == nullptr);
    }

    // Tabbing into the conversation lands on its last message; the arrows walk it, each message coming
    // into view with the keyboard on it and a name that says who wrote it; going back leaves the list.
    void keyboardWalksTheMessages()
    {
        _script->conversation(longConversation(40));
        AppState &state = _script->state();
        Shown shown(state);
        auto *before = new QPushButton(QStringLiteral("before"), shown.window.get());
        before->setGeometry(0, 490, 10, 10);
        before->show();
        QWidget::setTabOrder(before, shown.list);
        ZELKO_AWAIT_VOID(state.openConversation(QStringLiteral("c-1")));
        shown.list->flush();
        QTRY_VERIFY(shown.atEnd());
        shown.window->activateWindow();
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());

        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_COMPARE(shown.list->focusedMessage(), 39);
        MessageBubble *last = shown.list->bubbleAt(39);
        QCOMPARE(last->accessibleName(), QString::fromUtf8("زلکو"));
        QVERIFY(!last->accessibleDescription().isEmpty());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(shown.list->focusedMessage(), 38);
        QCOMPARE(shown.list->bubbleAt(38)->accessibleName(), QString::fromUtf8("شما"));
        // Far up the conversation, each message walked to is built and fully in view.
        for (int step = 0; step < 30; ++step)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(shown.list->focusedMessage(), 8);
        MessageBubble *walked = shown.list->bubbleAt(8);
        QVERIFY(walked && walked->isVisible());
        QVERIFY(walked->y() >= 0);
        QVERIFY(walked->y() + walked->height() <= shown.list->viewport()->height() || walked->y() == 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(shown.list->focusedMessage(), 9);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTRY_VERIFY(before->hasFocus());
        // Coming back lands where the walk stopped.
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_COMPARE(shown.list->focusedMessage(), 9);
    }

    // A narrower window lays out the bubbles in view again at once.
    void widthChangeReLaysOutVisibleBubbles()
    {
        _script->conversation(longConversation(30));
        AppState &state = _script->state();
        Shown shown(state);
        ZELKO_AWAIT_VOID(state.openConversation(QStringLiteral("c-1")));
        shown.list->flush();
        QTRY_VERIFY(shown.atEnd());
        MessageBubble *last = shown.list->bubbleAt(29);
        const int wide = last->height();
        shown.window->resize(320, 500);
        shown.list->setGeometry(0, 0, 320, 500);
        QCoreApplication::processEvents();
        last = shown.list->bubbleAt(29);
        QVERIFY(last != nullptr);
        QCOMPARE(last->width(), shown.list->viewport()->width());
        QVERIFY(last->height() > wide);
        QCOMPARE(last->height(), last->heightForWidth(last->width()));
        QTRY_VERIFY(shown.atEnd());
    }
};

QTEST_MAIN(TestMessageListView)
#include "tst_message_list_view.moc"
