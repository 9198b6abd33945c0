/*
 * Compiles an ECMAScript pattern once, through its PCRE2 rewrite, and answers searches over a
 * Subject whose surrogate check was already done. test, match and matchAt all go through _run,
 * which checks the offset, keeps a start out of a surrogate pair and searches the repaired copy.
 * replaceAll and split loop over match and step past empty matches with _advance. The repaired
 * copy has the same length as the subject's text, so every offset returned slices the original
 * text directly.
 */
#include "core/text/ecma_regex.h"

#include "core/text/ecma_pattern.h"
#include "core/text/ecma_string.h"

namespace zelko {

// _matched views the caller's text and is pointed at the owned _repaired copy only when an
// unpaired surrogate is found, so the caller's text must outlive the Subject.
EcmaRegex::Subject::Subject(QStringView text)
    : _text(text)
    , _matched(text)
{
    if (!ecma::isWellFormed(text)) {
        _repaired = ecma::toWellFormed(text.toString());
        _matched = _repaired;
    }
}

EcmaRegex::EcmaRegex(QStringView pattern, Options options)
    : _regex(translate(pattern, options),
        options.testFlag(IgnoreCase) ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption)
{
    // Compiles the pattern now instead of on the first match.
    _regex.optimize();
}

QString EcmaRegex::translate(QStringView pattern, Options options)
{
    return EcmaPattern::toPcre(pattern, options.testFlag(IgnoreCase));
}

std::optional<EcmaRegex::Match> EcmaRegex::_run(
    const Subject &subject, qsizetype offset, QRegularExpression::MatchOptions options) const
{
    // Any offset from 0 to size, the end included, may be searched; anything else finds nothing.
    if (offset < 0 || offset > subject.size())
        return std::nullopt;
    // The subject was checked when it was made; PCRE2 would otherwise check the whole text again
    // on every call, which makes a series of searches over one text quadratic.
    options |= QRegularExpression::DontCheckSubjectStringMatchOption;
    // Matching goes by code points: no match starts inside a surrogate pair.
    if (offset > 0 && offset < subject.size() && subject._matched[offset].isLowSurrogate()
        && subject._matched[offset - 1].isHighSurrogate()) {
        // A sticky match cannot start between the two halves of a pair, so it fails; a free search
        // moves past the low half. E.g. in "a😀b" the emoji spans 1 and 2, so an offset of 2
        // becomes 3.
        if (options.testFlag(QRegularExpression::AnchorAtOffsetMatchOption))
            return std::nullopt;
        ++offset;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    const QRegularExpressionMatch m
        = _regex.matchView(subject._matched, offset, QRegularExpression::NormalMatch, options);
#else
    const QRegularExpressionMatch m = _regex.match(subject._matched, offset, QRegularExpression::NormalMatch, options);
#endif
    if (!m.hasMatch())
        return std::nullopt;
    return Match { m.capturedStart(0), m.capturedEnd(0) };
}

qsizetype EcmaRegex::_advance(QStringView subject, qsizetype position)
{
    if (position + 1 < subject.size() && subject[position].isHighSurrogate() && subject[position + 1].isLowSurrogate())
        return position + 2;
    return position + 1;
}

bool EcmaRegex::test(const Subject &subject) const
{
    return _run(subject, 0, QRegularExpression::NoMatchOption).has_value();
}

std::optional<EcmaRegex::Match> EcmaRegex::match(const Subject &subject, qsizetype from) const
{
    return _run(subject, from, QRegularExpression::NoMatchOption);
}

std::optional<EcmaRegex::Match> EcmaRegex::matchAt(const Subject &subject, qsizetype at) const
{
    return _run(subject, at, QRegularExpression::AnchorAtOffsetMatchOption);
}

QString EcmaRegex::replaceAll(const Subject &subject, QStringView replacement) const
{
    const QStringView text = subject.text();
    QString out;
    qsizetype copied = 0;
    qsizetype from = 0;
    bool matched = false;
    // The loop also searches at `from == size`, so a pattern that matches the empty string matches
    // at the end too. E.g. `x*` replaced by "-" in "ab" gives "-a-b-".
    while (from <= subject.size()) {
        const auto m = match(subject, from);
        if (!m)
            break;
        matched = true;
        out += text.sliced(copied, m->start - copied);
        out += replacement;
        copied = m->end;
        // After an empty match the search steps one code point on; otherwise it would find the
        // same empty match again forever.
        from = m->length() > 0 ? m->end : _advance(text, m->end);
    }
    // With no match, a Subject built from a QString hands that string back unchanged.
    if (!matched && subject._source)
        return *subject._source;
    out += text.sliced(copied);
    return out;
}

QList<QStringView> EcmaRegex::split(const Subject &subject) const
{
    const QStringView text = subject.text();
    // Empty text splits into no pieces when the pattern matches the empty string, and into one
    // empty piece otherwise.
    if (text.isEmpty())
        return test(subject) ? QList<QStringView>() : QList<QStringView> { text };
    QList<QStringView> pieces;
    qsizetype pieceStart = 0;
    qsizetype from = 0;
    while (from < subject.size()) {
        const auto m = match(subject, from);
        // A match that starts at the very end splits nothing; the rest becomes the last piece.
        if (!m || m->start >= subject.size())
            break;
        // An empty match where the current piece starts splits nothing, so the search moves one
        // code point on. E.g. "ab" split on an empty pattern: the match at 0 ends at 0, so from
        // becomes 1; the match at 1 gives the piece "a"; the final append adds "b".
        if (m->end == pieceStart) {
            from = _advance(text, m->start);
            continue;
        }
        pieces.append(text.sliced(pieceStart, m->start - pieceStart));
        pieceStart = m->end;
        from = pieceStart;
    }
    pieces.append(text.sliced(pieceStart));
    return pieces;
}

} // namespace zelko
