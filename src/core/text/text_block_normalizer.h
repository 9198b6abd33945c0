#pragma once

#include <QString>
#include <QStringView>

namespace zelko {

// The comparison form of a block of reply text: bold and underline marks ("**", "__") and
// backticks deleted, in that order, the ends trimmed and every run of white space made one space.
// Deleting one kind of mark can bring two of the next kind together ("_**_"), so a second pass may
// still change a result.
class TextBlockNormalizer
{
public:
    // The form of `text`: `text` itself when it already is in that form (most lines are), else a
    // view of the form written into `storage`.
    static QStringView normalize(QStringView text, QString &storage);

    static bool isNormalized(QStringView text);
};

} // namespace zelko
