/*
 * Builds the fixture shared by the stream benchmarks: a sample reply capped at streamReplyBytes of
 * UTF-8, cut into streamEventCount pieces and wrapped as event-stream blocks grouped into timed
 * writes, plus per-thread CPU clocks. Callers take the reply first, then its pieces, then the
 * scripted reply built from them. sendBenchPrompt sets *done once sendPrompt completes, so a
 * caller can pump the event loop until the flag turns true.
 */
#include "stream_reply_fixture.h"

#include "core/json/json.h"
#include "providers/app_state.h"

#include <QDir>
#include <QFile>

#include <ctime>
#include <unistd.h>

namespace zelko::bench {

namespace {

QByteArray eventBlock(const QByteArray &name, const Json &data)
{
    // The trailing blank line ends the event, so each block is one complete event.
    return "event: " + name + "\ndata: " + toJsonBytes(data) + "\n\n";
}

} // namespace

double threadCpuSeconds()
{
    timespec now {};
    // Counts only the calling thread's CPU time, so work on other threads is left out.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double namedThreadCpuSeconds(const QString &name)
{
    const QString tasks = QStringLiteral("/proc/self/task");
    // The stat times are in clock ticks, so dividing by this gives seconds.
    const double tick = double(sysconf(_SC_CLK_TCK));
    double seconds = 0;
    // Sums every task whose name matches; 0 when none does.
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly) || QString::fromUtf8(comm.readAll()).trimmed() != name)
            continue;
        QFile stat(tasks + QLatin1Char('/') + task + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The fields after the name, which ends at the last parenthesis: utime and stime are the
        // 12th and 13th of them.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            seconds += (fields.at(11).toDouble() + fields.at(12).toDouble()) / tick;
    }
    return seconds;
}

QString sampleStreamReply()
{
    const QStringList paragraphs {
        QStringLiteral("## Overview\n\nThe service answers each request with a **streamed** reply; "),
        QString::fromUtf8(
            "این پاسخ به صورت جریانی ارسال می‌شود و در هر مرحله نمایش "
            "داده "
            "می‌شود. "),
        QStringLiteral("- first item with `inline code`\n- second item with a [link](https://example.com)\n\n"),
        QStringLiteral("```cpp\nint main() { return 0; }\n```\n\n"),
        QString::fromUtf8("متن فارسی با چند کلمه English در میان آن، برای آزمودن جهت متن.\n\n"),
        QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |\n\n"),
    };
    QString text;
    // Whole paragraphs overshoot the size, then the loop below trims one character at a time until
    // the UTF-8 size is at most streamReplyBytes.
    for (int i = 0; text.toUtf8().size() < streamReplyBytes; ++i)
        text += paragraphs.at(i % paragraphs.size());
    while (text.toUtf8().size() > streamReplyBytes)
        text.chop(1);
    return text;
}

QStringList streamPieces(const QString &text)
{
    QStringList pieces;
    qsizetype start = 0;
    for (int i = 1; i <= streamEventCount; ++i) {
        // Even cuts: 10 characters over 4 events end at 2, 5, 7 and 10.
        qsizetype end = text.size() * i / streamEventCount;
        // Moving past a low surrogate keeps a surrogate pair within one piece.
        if (end < text.size() && end > 0 && text.at(end).isLowSurrogate())
            ++end;
        pieces.append(text.mid(start, end - start));
        start = end;
    }
    return pieces;
}

testing::ScriptedReply streamReplyOf(const QStringList &pieces, int eventsPerWrite, std::chrono::milliseconds gap)
{
    testing::ScriptedReply reply = testing::ScriptedReply::eventStream({});
    reply.piece(eventBlock("conversation", Json { { "id", "c-1" }, { "title", "Bench" } }));
    QByteArray write;
    for (int i = 0; i < pieces.size(); ++i) {
        write += eventBlock("delta", Json { { "content", toStd(pieces.at(i)) } });
        // Flushes every eventsPerWrite blocks and at the last piece, so 4,000 pieces at 40 per
        // write make 100 writes.
        if ((i + 1) % eventsPerWrite == 0 || i + 1 == pieces.size()) {
            reply.piece(write);
            write.clear();
            if (gap.count() > 0)
                reply.pause(gap);
        }
    }
    // The done event follows all deltas, after the last write's pause.
    reply.piece(eventBlock("done", Json::object()));
    return reply;
}

QCoro::Task<void> sendBenchPrompt(AppState *state, bool *done)
{
    co_await state->sendPrompt(QStringLiteral("Write a long answer"));
    *done = true;
}

} // namespace zelko::bench
