#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

namespace zelko::icons {

// A Windows icon file holding each image as a PNG entry (understood by every Windows since Vista).
// Images must be square and at most 256 pixels wide; they are written in the order given.
QByteArray icoFile(const QList<QImage> &images);

} // namespace zelko::icons
