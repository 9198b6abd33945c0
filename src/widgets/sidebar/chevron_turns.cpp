/*
 * Keeps one animated turn value per folder id for the chevrons of the sidebar list. setExpanded
 * records a from/to pair with its start time on a shared clock, and turn() works out the current
 * value from the elapsed time, so nothing is stored per frame. While any turn is still moving, a
 * 16 ms timer emits tick so the view repaints, and the timer stops itself once every turn has
 * finished.
 */
#include "widgets/sidebar/chevron_turns.h"

#include <QEasingCurve>

#include <algorithm>

namespace zelko {

ChevronTurns::ChevronTurns(QObject *parent)
    : QObject(parent)
{
    _clock.start();
    _frames.setInterval(16);
    connect(&_frames, &QTimer::timeout, this, &ChevronTurns::_onFrame);
}

void ChevronTurns::setExpanded(const QString &folderId, bool expanded)
{
    const qreal target = expanded ? 1 : 0;
    const auto found = _turns.find(folderId);
    if (found == _turns.end()) {
        // On first sighting, from and to are equal, so the chevron sits at its end position at
        // once and no frames start.
        _turns.insert(folderId, { .from = target, .to = target, .startedAt = _clock.elapsed() });
        return;
    }
    // Already heading to this end: keeping the running turn means repeated calls on each list
    // rebuild don't restart it.
    if (found->to == target)
        return;
    *found = { .from = _valueOf(*found), .to = target, .startedAt = _clock.elapsed() };
    if (!_frames.isActive())
        _frames.start();
}

qreal ChevronTurns::turn(const QString &folderId) const
{
    const auto found = _turns.constFind(folderId);
    // An unknown folder reads as 0, the collapsed position.
    return found == _turns.constEnd() ? 0 : _valueOf(*found);
}

void ChevronTurns::keepOnly(const QSet<QString> &folderIds)
{
    // Removed entries drop out of the frame check, so the next frame stops the timer if nothing
    // else moves.
    _turns.removeIf([&folderIds](const auto &entry) { return !folderIds.contains(entry.key()); });
}

qreal ChevronTurns::_valueOf(const Turn &turn) const
{
    // Elapsed time over 180 ms, clamped: 90 ms gives 0.5, and anything past 180 ms gives 1, so the
    // value rests at `to`.
    const qreal progress
        = std::clamp(qreal(_clock.elapsed() - turn.startedAt) / durationMilliseconds, qreal(0), qreal(1));
    static const QEasingCurve curve(QEasingCurve::InOutCubic);
    return turn.from + (turn.to - turn.from) * curve.valueForProgress(progress);
}

void ChevronTurns::_onFrame()
{
    const qint64 now = _clock.elapsed();
    const bool moving = std::any_of(_turns.cbegin(), _turns.cend(),
        [now](const Turn &turn) { return turn.from != turn.to && now - turn.startedAt < durationMilliseconds; });
    if (!moving)
        _frames.stop();
    Q_EMIT tick();
}

} // namespace zelko
