/*
 * Streams a prepared list of events to an HTTP client as server-sent events, writing one event
 * each time the chunked content provider is called. startEventStream wraps the events in an
 * EventStream that both provider callbacks share. The HTTP library calls step repeatedly; each
 * call checks for shutdown and for the configured faults before it writes the next framed event.
 * When the stream ends, finished runs and logs how it ended. _sent counts the events fully written
 * and drives both the fault thresholds and the end of the list, while _end keeps the reason the
 * stream stopped.
 */
#include "chat_stream.h"

#include "crypto.h"
#include "faults.h"
#include "service_context.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace zelko {
namespace {

// Random pause in milliseconds before each event except the first, drawn inclusively from this
// range by step.
constexpr int minGapMs = 20;
constexpr int maxGapMs = 60;
// Between the pieces of one split frame, so they leave as separate writes.
constexpr int pieceGapMs = 4;

// Why a stream ended. step or stall sets it, and finished reports it once.
enum class StreamEnd
{
    completed,
    clientGone,
    dropped,
    stalled,
    malformed,
    serverStopping
};

const char *endName(StreamEnd end)
{
    switch (end) {
    case StreamEnd::completed:
        return "completed";
    case StreamEnd::clientGone:
        return "client disconnected";
    case StreamEnd::dropped:
        return "dropped by fault";
    case StreamEnd::stalled:
        return "stall ended";
    case StreamEnd::malformed:
        return "malformed UTF-8 sent";
    case StreamEnd::serverStopping:
        return "server stopping";
    }
    // Reached only for a value outside the listed enumerators, because each listed one returns
    // from the switch.
    return "ended";
}

// One counter for the whole process, created on first use. It is atomic so that concurrent
// requests each draw a distinct id.
std::atomic<long> &streamCounter()
{
    static std::atomic<long> counter { 0 };
    return counter;
}

class EventStream
{
public:
    // _id takes the value after the increment, so the first stream is numbered 1.
    EventStream(ServiceContext &ctx, std::vector<StreamEvent> events)
        : _ctx(ctx)
        , _events(std::move(events))
        , _id(++streamCounter())
    { }

    // One call of the chunked provider: writes the next event. False closes the connection.
    bool step(httplib::DataSink &sink)
    {
        // The checks run in a fixed order: stopping, drop, stall, malformed UTF-8. Each fault
        // compares its threshold with _sent. For example, with dropAfter 3 the client gets events
        // 0 to 2 and the connection then closes. When two thresholds are equal, the earlier check
        // wins.
        const auto &faults = _ctx.options.faults;
        if (_ctx.stopping.load()) {
            _end = StreamEnd::serverStopping;
            return false;
        }
        if (faults.dropAfter && _sent >= static_cast<std::size_t>(*faults.dropAfter)) {
            _end = StreamEnd::dropped;
            return false;
        }
        if (faults.stallAfter && _sent >= static_cast<std::size_t>(*faults.stallAfter)) {
            stall(sink);
            return false;
        }
        if (faults.badUtf8After && _sent >= static_cast<std::size_t>(*faults.badUtf8After)) {
            // The malformed frame replaces the next event. done then ends the body normally, so
            // this frame is the last thing sent.
            const auto frame = malformedUtf8Frame(faults);
            if (!sink.write(frame.data(), frame.size())) {
                _end = StreamEnd::clientGone;
                return false;
            }
            _end = StreamEnd::malformed;
            sink.done();
            return true;
        }
        if (_sent >= _events.size()) {
            _end = StreamEnd::completed;
            sink.done();
            return true;
        }
        // No pause before the first event, so the client sees output at once.
        if (_sent > 0) {
            interruptibleSleep(randomInt(minGapMs, maxGapMs), _ctx.stopping);
        }
        // frameEvent can split one event into several pieces. Each piece is written as its own
        // write, with a short gap between pieces.
        const auto pieces = frameEvent(_events[_sent], faults);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0) {
                interruptibleSleep(pieceGapMs, _ctx.stopping);
            }
            // is_writable is checked before every piece, so a client that has left is noticed
            // without waiting for a failed write.
            if (!sink.is_writable() || !sink.write(pieces[i].data(), pieces[i].size())) {
                _end = StreamEnd::clientGone;
                return false;
            }
        }
        // An event is counted only once all its pieces are written, so a partly written event
        // never counts toward the fault thresholds.
        ++_sent;
        return true;
    }

    void finished() const
    {
        logLine("stream " + std::to_string(_id) + " " + endName(_end) + " after " + std::to_string(_sent) + " events");
    }

private:
    // Holds the connection open without a byte until the client leaves or time runs out.
    void stall(httplib::DataSink &sink)
    {
        // The stall polls every 100 ms until stallSeconds have passed; for example, 30 seconds
        // gives about 300 polls. _end is set to stalled before the loop, so running out of time is
        // logged as a stall, and the caller then closes the connection.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(_ctx.options.stallSeconds);
        _end = StreamEnd::stalled;
        while (std::chrono::steady_clock::now() < until) {
            if (_ctx.stopping.load()) {
                _end = StreamEnd::serverStopping;
                return;
            }
            if (!sink.is_writable()) {
                _end = StreamEnd::clientGone;
                return;
            }
            interruptibleSleep(100, _ctx.stopping);
        }
    }

    ServiceContext &_ctx;
    std::vector<StreamEvent> _events;
    long _id;
    std::size_t _sent = 0;
    // Starts as clientGone, so a stream that ends before step records another reason is logged as
    // client disconnected.
    StreamEnd _end = StreamEnd::clientGone;
};

} // namespace

void startEventStream(ServiceContext &ctx, httplib::Response &res, std::vector<StreamEvent> events)
{
    // Both callbacks capture this shared pointer, so the EventStream lives until the library has
    // released both of them.
    auto stream = std::make_shared<EventStream>(ctx, std::move(events));
    res.status = 200;
    res.set_header("Cache-Control", "no-cache");
    // Asks a buffering reverse proxy to pass each chunk on at once instead of collecting the
    // response.
    res.set_header("X-Accel-Buffering", "no");
    // Exactly this type: the HTTP layer compresses other text types, which would hold
    // events back in the compressor instead of sending each one as it is written.
    res.set_chunked_content_provider(
        "text/event-stream", [stream](std::size_t, httplib::DataSink &sink) { return stream->step(sink); },
        [stream](bool) { stream->finished(); });
}

} // namespace zelko
