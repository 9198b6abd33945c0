#include "core/text/long_word_breaks.h"

#include <QTextBoundaryFinder>

#include <optional>

namespace zelko {

namespace {

// Characters after which the text layout always may break. Stretches between them are measured
// exactly only when they are long, which keeps ordinary text to one cheap pass.
bool endsStretch(QChar character)
{
    switch (character.unicode()) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\r':
    case 0x200B:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// The break positions inside one stretch `[start, end)` that follows a break opportunity (or the
// start of the text) and is followed by one (or the end).
void breakStretch(QStringView text, qsizetype start, qsizetype end, QList<qsizetype> &out)
{
    const QStringView stretch = text.sliced(start, end - start);
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, stretch);
    std::optional<QTextBoundaryFinder> graphemes;
    // The last grapheme boundary at or before `at`, if it is after `after`; else `at`, moved off the
    // middle of a surrogate pair.
    const auto clusterStart = [&](qsizetype at, qsizetype after) {
        if (!graphemes)
            graphemes.emplace(QTextBoundaryFinder::Grapheme, stretch);
        graphemes->setPosition(at);
        if (graphemes->isAtBoundary())
            return at;
        if (const qsizetype cluster = graphemes->toPreviousBoundary(); cluster > after)
            return cluster;
        return stretch[at].isLowSurrogate() && stretch[at - 1].isHighSurrogate() && at - 1 > after ? at - 1 : at;
    };
    qsizetype last = 0;
    for (qsizetype next = lines.toNextBoundary(); next > 0; next = lines.toNextBoundary()) {
        if (next - last > LongWordBreaks::longest) {
            for (qsizetype at = last; next - at > LongWordBreaks::spacing;) {
                at = clusterStart(at + LongWordBreaks::spacing, at);
                out.append(start + at);
            }
        }
        last = next;
    }
}

} // namespace

QList<qsizetype> LongWordBreaks::positions(QStringView text)
{
    QList<qsizetype> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !endsStretch(text[i]))
            continue;
        if (i - start > longest)
            breakStretch(text, start, i, out);
        start = i + 1;
    }
    return out;
}

QString LongWordBreaks::inserted(const QString &text, const QList<qsizetype> &positions)
{
    if (positions.isEmpty())
        return text;
    QString result;
    result.reserve(text.size() + positions.size());
    qsizetype from = 0;
    for (const qsizetype at : positions) {
        result += QStringView(text).sliced(from, at - from);
        result += zeroWidthSpace;
        from = at;
    }
    result += QStringView(text).sliced(from);
    return result;
}

} // namespace zelko
