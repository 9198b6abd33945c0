// The event-stream decoder must give the same events, and fail at the same point, however the body
// is cut into pieces on the way.

#include "core/api/sse_decoder.h"
#include "fuzz_check.h"
#include "input_pieces.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace zelko;

namespace {

// What one decoding run produced, kept in a form that lets two runs be compared directly.
struct Decoded
{
    QStringList events; // name and compact data of each event, in order
    bool failed = false;

    QString describe() const
    {
        // The failure is added as a last line so the report shows after which event the run
        // stopped.
        return events.join(QLatin1Char('\n')) + (failed ? QStringLiteral("\n(failed)") : QString());
    }
};

// Drains every event the decoder has ready; after the last piece it also takes whatever finish
// returns.
void take(SseDecoder &decoder, Decoded &out, bool atEnd)
{
    while (std::optional<SseEvent> event = decoder.next())
        out.events << event->event + QLatin1Char(' ') + QString::fromUtf8(toJsonBytes(event->data));
    if (atEnd) {
        if (std::optional<SseEvent> last = decoder.finish())
            out.events << last->event + QLatin1Char(' ') + QString::fromUtf8(toJsonBytes(last->data));
    }
}

Decoded decode(const QList<QByteArrayView> &pieces)
{
    SseDecoder decoder;
    Decoded out;
    // A format error ends the run, but the events read before it stay in out, so both runs must
    // also fail after the same events.
    try {
        for (const QByteArrayView piece : pieces) {
            decoder.feed(piece);
            take(decoder, out, false);
        }
        take(decoder, out, true);
    } catch (const SseFormatError &) {
        out.failed = true;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(data, qsizetype(size));
    const QList<QByteArrayView> pieces = fuzz::bytePieces(input);
    // The whole body is rebuilt from the pieces without the markers, so both decodings see exactly
    // the same bytes.
    QByteArray whole;
    for (const QByteArrayView piece : pieces)
        whole += piece;

    const Decoded streamed = decode(pieces);
    const Decoded atOnce = decode({ QByteArrayView(whole) });
    fuzz::require(streamed.events == atOnce.events && streamed.failed == atOnce.failed,
        "pieces decode like the whole body",
        [&] { return QStringLiteral("pieces:\n%1\nwhole:\n%2").arg(streamed.describe(), atOnce.describe()); });
    return 0;
}
