/*
 * Tests zelko::withTimeout on tasks with and without a value, plus sleepFor and yieldToEventLoop.
 * valueAfter may sleep, then marks its Trace, then throws or returns. nothingAfter wraps it as a
 * task with no value. zelko::testing::settle runs the bounded task to an outcome, and the tests
 * read its value, failure and description. When time runs out, an int task gives an empty optional
 * and a void task gives false. Trace sits behind a shared_ptr so the abandoned task can still
 * write to it after the test already has its outcome.
 */
#include "core/async/sleep_for.h"
#include "core/async/with_timeout.h"
#include "support/coro_test.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// What a watched task did, kept apart from the task so it can be looked at after the wait gave up.
struct Trace
{
    bool finished = false;
};

QCoro::Task<int> valueAfter(std::chrono::milliseconds delay, int value, bool fail, std::shared_ptr<Trace> trace)
{
    if (delay > 0ms)
        co_await zelko::sleepFor(delay);
    // This is set before the throw, so failing tasks are marked as well.
    trace->finished = true;
    if (fail)
        throw std::runtime_error("inner failure");
    co_return value;
}

QCoro::Task<void> nothingAfter(std::chrono::milliseconds delay, bool fail, std::shared_ptr<Trace> trace)
{
    co_await valueAfter(delay, 0, fail, std::move(trace));
}

} // namespace

class TestWithTimeout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boundsATask_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<bool>("fails");
        // "value", "absent" (the time ran out) or "failure".
        QTest::addColumn<QString>("expected");
        QTest::newRow("already finished") << 0 << 50 << false << "value";
        QTest::newRow("finishes in time") << 20 << 1000 << false << "value";
        QTest::newRow("runs out of time") << 400 << 30 << false << "absent";
        QTest::newRow("fails in time") << 20 << 1000 << true << "failure";
        QTest::newRow("already failed") << 0 << 50 << true << "failure";
        // A failure thrown after the limit is never seen, so the outcome is an empty value rather
        // than a failure.
        QTest::newRow("fails after the time ran out") << 400 << 30 << true << "absent";
    }

    void boundsATask()
    {
        QFETCH(int, delayMs);
        QFETCH(int, limitMs);
        QFETCH(bool, fails);
        QFETCH(QString, expected);

        auto trace = std::make_shared<Trace>();
        const auto outcome = zelko::testing::settle(zelko::withTimeout(
            valueAfter(std::chrono::milliseconds(delayMs), 7, fails, trace), std::chrono::milliseconds(limitMs)));
        // settle must have driven the bounded task to an end before the outcome is read.
        QVERIFY(outcome.finished);
        if (expected == QLatin1String("value")) {
            QVERIFY2(outcome.succeeded(), outcome.describe().constData());
            QCOMPARE(*outcome.value, std::optional<int>(7));
        } else if (expected == QLatin1String("absent")) {
            QVERIFY2(outcome.succeeded(), outcome.describe().constData());
            QVERIFY(!outcome.value->has_value());
            // At the moment of the time-out, the inner task has not yet reached its end.
            QVERIFY(!trace->finished);
            // The task runs on to its end after the wait gave up, and finds its state alive.
            QTRY_VERIFY(trace->finished);
        } else {
            QVERIFY(outcome.failure<std::runtime_error>());
        }
    }

    void boundsATaskWithoutValue_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("expected");
        QTest::newRow("finishes in time") << 10 << false << "true";
        QTest::newRow("runs out of time") << 400 << false << "false";
        QTest::newRow("fails in time") << 10 << true << "failure";
    }

    void boundsATaskWithoutValue()
    {
        QFETCH(int, delayMs);
        QFETCH(bool, fails);
        QFETCH(QString, expected);
        auto trace = std::make_shared<Trace>();
        const auto outcome = zelko::testing::settle(
            zelko::withTimeout(nothingAfter(std::chrono::milliseconds(delayMs), fails, trace), 100ms));
        QVERIFY(outcome.finished);
        if (expected == QLatin1String("failure")) {
            QVERIFY(outcome.failure<std::runtime_error>());
            return;
        }
        QVERIFY2(outcome.succeeded(), outcome.describe().constData());
        // The value is true when the task ended within 100ms and false when time ran out.
        QCOMPARE(*outcome.value, expected == QLatin1String("true"));
        // This also waits for the 400ms task that was abandoned in the time-out row.
        QTRY_VERIFY(trace->finished);
    }

    void timeOutDoesNotWaitForTheTask()
    {
        auto trace = std::make_shared<Trace>();
        QElapsedTimer clock;
        clock.start();
        const auto outcome = zelko::testing::settle(zelko::withTimeout(valueAfter(2s, 1, false, trace), 50ms));
        QVERIFY(outcome.succeeded());
        QVERIFY(!outcome.value->has_value());
        // The 2s task would push the elapsed time past 1500ms, so a lower reading shows
        // withTimeout returned without waiting for it.
        QVERIFY2(clock.elapsed() < 1500, QByteArray::number(clock.elapsed()).constData());
        QTRY_VERIFY_WITH_TIMEOUT(trace->finished, 5000);
    }

    void sleepForWaitsAtLeastItsDuration()
    {
        QElapsedTimer clock;
        clock.start();
        ZELKO_AWAIT_VOID(zelko::sleepFor(60ms));
        // The 5ms of slack below 60 allows for coarse timers.
        QVERIFY(clock.elapsed() >= 55);
    }

    void yieldToEventLoopLetsQueuedEventsRun()
    {
        bool ran = false;
        // A queued call runs only when the event loop handles events, so ran being true after the
        // yield shows the yield went through the loop.
        QMetaObject::invokeMethod(
            this, [&ran] { ran = true; }, Qt::QueuedConnection);
        ZELKO_AWAIT_VOID(zelko::yieldToEventLoop());
        QVERIFY(ran);
    }
};

QTEST_GUILESS_MAIN(TestWithTimeout)
#include "tst_with_timeout.moc"
