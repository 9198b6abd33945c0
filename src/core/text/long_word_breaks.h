#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace zelko {

// Hidden line-break opportunities for long unbroken stretches of text. Qt's text layout, when it may
// break inside words, measures the rest of a word on every line it breaks that word on, so one long
// token (a base64 blob, a minified line) takes time quadratic in its length to lay out. Stretches
// without a break opportunity longer than `longest` get a zero-width space every `spacing`
// characters, which bounds every line's work; shorter words stay whole. The spacing is small so that
// lines inside such a stretch still end within a few characters of the edge (the layout prefers
// these opportunities to breaking anywhere).
class LongWordBreaks
{
public:
    static constexpr qsizetype longest = 256;
    static constexpr qsizetype spacing = 8;
    static constexpr QChar zeroWidthSpace { 0x200B };

    // Ascending positions in `text` before which a zero-width space leaves no stretch longer than
    // `longest` without a break opportunity at most `spacing` apart. A position never splits a
    // surrogate pair, nor a grapheme cluster unless the cluster alone is longer than `spacing`.
    static QList<qsizetype> positions(QStringView text);

    // `text` with a zero-width space before each of `positions` (ascending).
    static QString inserted(const QString &text, const QList<qsizetype> &positions);
};

} // namespace zelko
