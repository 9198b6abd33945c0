#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

namespace zelko {

// How far each folder's chevron has turned: 0 pointing along the reading direction, 1 a quarter turn
// clockwise (expanded). A folder that opens or closes turns over 180 ms from where it was; `tick` fires
// every frame while any chevron is on its way.
class ChevronTurns : public QObject
{
    Q_OBJECT

public:
    static constexpr int durationMilliseconds = 180;

    explicit ChevronTurns(QObject *parent = nullptr);

    // The folder is shown expanded or not. The first time a folder is seen it takes its place at once.
    void setExpanded(const QString &folderId, bool expanded);
    qreal turn(const QString &folderId) const;
    // Drops the folders no longer shown, so one that comes back takes its place anew.
    void keepOnly(const QSet<QString> &folderIds);
    bool isTurning() const { return _frames.isActive(); }

Q_SIGNALS:
    void tick();

private:
    struct Turn
    {
        qreal from = 0;
        qreal to = 0;
        qint64 startedAt = 0;
    };

    qreal _valueOf(const Turn &turn) const;
    void _onFrame();

    QHash<QString, Turn> _turns;
    QElapsedTimer _clock;
    QTimer _frames;
};

} // namespace zelko
