// Throughput of cutting a streamed reply into events and decoding their JSON data, on a body the size
// of a long reply delivered in pieces the way the network hands them over.

#include "core/api/sse_decoder.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr qsizetype bodyBytes = qsizetype(8) * 1024 * 1024;

// Deterministic pseudo-random numbers, so every run measures the same body and the same cuts.
class Sequence
{
public:
    explicit Sequence(std::uint64_t seed)
        : _state(seed)
    { }
    std::uint64_t next()
    {
        _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
        return _state >> 33;
    }
    int below(int bound) { return int(next() % std::uint64_t(bound)); }

private:
    std::uint64_t _state;
};

// Reply pieces as a model streams them: short runs of Persian and English words, Markdown marks,
// escapes that JSON needs (quotes, new lines), now and then a code fragment.
const QList<QString> &fragments()
{
    static const QList<QString> all {
        QStringLiteral("سلام! "),
        QStringLiteral("برای نصب این بسته "),
        QStringLiteral("ابتدا مخزن را "),
        QStringLiteral("به‌روزرسانی کنید"),
        QStringLiteral(" و سپس "),
        QStringLiteral("**نکته:** "),
        QStringLiteral("Install the package "),
        QStringLiteral("with `npm install`, "),
        QStringLiteral("then run the tests."),
        QStringLiteral("\n\n"),
        QStringLiteral("```cpp\nint main() { return 0; }\n```\n"),
        QStringLiteral("| ستون | مقدار |\n|---|---|\n"),
        QStringLiteral("\"quoted\" "),
        QStringLiteral("۱۲۳۴ "),
        QStringLiteral("- item\n"),
    };
    return all;
}

QByteArray deltaEvent(Sequence &random, bool crlf)
{
    QString content;
    const int words = 1 + random.below(6);
    for (int i = 0; i < words; ++i)
        content += fragments().at(random.below(int(fragments().size())));
    QString escaped = content;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
    const QByteArray eol = crlf ? "\r\n" : "\n";
    return "event: delta" + eol + "data: {\"content\":\"" + escaped.toUtf8() + "\",\"replace\":false}" + eol + eol;
}

struct Body
{
    QByteArray bytes;
    QList<qsizetype> pieceEnds; // where each received piece ends
    int events = 0;
};

Body makeBody(bool crlf)
{
    Body body;
    Sequence random(crlf ? 7 : 3);
    body.bytes += "event: conversation\ndata: {\"id\":\"c-1\",\"title\":\"گفتگو\"}\n\n";
    ++body.events;
    while (body.bytes.size() < bodyBytes) {
        body.bytes += deltaEvent(random, crlf);
        ++body.events;
    }
    body.bytes += "event: done\ndata: {\"ok\":true}\n\n";
    ++body.events;
    for (qsizetype end = 0; end < body.bytes.size();) {
        end = std::min(body.bytes.size(), end + 1024 + random.below(15 * 1024 + 1));
        body.pieceEnds.append(end);
    }
    return body;
}

void decodeStream(benchmark::State &state, bool crlf)
{
    const Body body = makeBody(crlf);
    for (auto _ : state) {
        zelko::SseDecoder decoder;
        int events = 0;
        qsizetype from = 0;
        for (const qsizetype end : body.pieceEnds) {
            decoder.feed(QByteArrayView(body.bytes).sliced(from, end - from));
            from = end;
            while (std::optional<zelko::SseEvent> event = decoder.next()) {
                benchmark::DoNotOptimize(event->data);
                ++events;
            }
        }
        if (decoder.finish())
            ++events;
        if (events != body.events)
            state.SkipWithError("the decoder lost events");
    }
    state.SetBytesProcessed(state.iterations() * body.bytes.size());
    state.counters["events"] = body.events;
    state.counters["pieces"] = double(body.pieceEnds.size());
}

void BM_SseDeltaStreamLf(benchmark::State &state)
{
    decodeStream(state, false);
}

void BM_SseDeltaStreamCrLf(benchmark::State &state)
{
    decodeStream(state, true);
}

} // namespace

BENCHMARK(BM_SseDeltaStreamLf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SseDeltaStreamCrLf)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
