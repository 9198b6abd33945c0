#pragma once

#include <QByteArrayView>
#include <QString>

namespace zelko {

// The text an HTML entity reference ("&amp;", "&#1587;", "&#x41;") stands for; a name this
// client does not know stays as it was written.
QString decodeMarkdownEntity(QByteArrayView entity);

} // namespace zelko
