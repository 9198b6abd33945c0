#pragma once

// What the streaming benchmarks share: a realistic 64 KiB reply, cut into delta events and served
// by the scripted loopback server, and the clock of the GUI thread.

#include "support/scripted_reply.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <chrono>

namespace zelko {
class AppState;
}

namespace zelko::bench {

constexpr int streamEventCount = 4000;
constexpr int streamReplyBytes = 64 * 1024;

// CPU seconds the calling thread has used.
double threadCpuSeconds();

// CPU seconds this process's thread of that name has used (summed over threads of the name), to the
// kernel's tick; 0 when there is none.
double namedThreadCpuSeconds(const QString &name);

// Mixed Persian and English prose with headings, lists, a table and code: streamReplyBytes of UTF-8.
QString sampleStreamReply();

// The text cut into streamEventCount pieces of about equal size, never inside a character.
QStringList streamPieces(const QString &text);

// A reply stream: a new conversation, one delta per piece (written eventsPerWrite at a time, each
// write followed by the gap), then the end.
testing::ScriptedReply streamReplyOf(const QStringList &pieces, int eventsPerWrite, std::chrono::milliseconds gap);

// Sends a prompt and marks done when the reply has been read to its end.
QCoro::Task<void> sendBenchPrompt(AppState *state, bool *done);

} // namespace zelko::bench
