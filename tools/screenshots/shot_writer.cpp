/*
 * Saves a widget's grab as a PNG in the output folder and records each path written. For example,
 * screen "sidebar-menu" with variant "fa-dark" gives sidebar-menu-fa-dark.png. A failed save
 * throws TourFailure.
 */
#include "shot_writer.h"

#include "event_waits.h"

#include <QPixmap>
#include <QWidget>

namespace zelko::shots {

ShotWriter::ShotWriter(QDir folder)
    : _folder(std::move(folder))
{ }

void ShotWriter::write(QWidget *window, const QString &screen)
{
    const QString path = _folder.filePath(QStringLiteral("%1-%2.png").arg(screen, _variant));
    if (!window->grab().save(path))
        throw TourFailure(QStringLiteral("cannot write %1").arg(path));
    _written.append(path);
}

} // namespace zelko::shots
