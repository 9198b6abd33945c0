#pragma once

#include <QFlags>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>

namespace zelko {

// A regular expression written in ECMAScript syntax and matched with ECMAScript semantics on top
// of PCRE2. The pattern is rewritten before it is compiled where the two differ:
// - `\s` and `\S` (also inside classes) use ECMAScript white space, Unicode spaces included;
// - `.` excludes exactly the ECMAScript line terminators; `$` is the end of the text (no
//   multi-line mode), `^` its start;
// - `\uXXXX`, `\xHH`, `\v`, `\0`, and `\b` inside a class mean what they mean in ECMAScript, and an
//   escaped letter PCRE would read as a class or a control (`\e`, `\p`, ...) is that letter;
// - `[^]` matches any character, `[]` none; a `{` or `}` that is no quantifier is a literal;
// - with IgnoreCase, ASCII letters match only ASCII letters, as in ECMAScript without the Unicode
//   flag (PCRE2 alone also matches s with U+017F and k with U+212A).
// `\b`, `\w` and `\d` stay ASCII because Unicode properties are never switched on.
//
// Known differences that no pattern of this client reaches: `.`, `{m,n}` and negated classes
// count code points, as in ECMAScript's Unicode mode (without it a character outside the BMP
// counts as two); with IgnoreCase, non-ASCII letters in a pattern follow Unicode simple case
// folding (U+1E9E matches U+00DF, U+2126 matches U+03C9, U+03F4 matches U+03B8, Greek letters with
// ypogegrammeni match their title-case forms, and letters with case outside the BMP match their
// other case), where ECMAScript compares upper-case forms, and letters newer than the Unicode
// tables of PCRE2 (U+A7CB, U+A7DC, U+1C89, ...) have no case; capture groups are not reported.
//
// An unpaired surrogate in a subject matches as U+FFFD would; ECMAScript matches it as itself.
class EcmaRegex
{
public:
    enum Option
    {
        NoOption = 0,
        IgnoreCase = 1,
    };
    Q_DECLARE_FLAGS(Options, Option)

    struct Match
    {
        qsizetype start = 0;
        qsizetype end = 0;
        qsizetype length() const { return end - start; }
    };

    // Text checked once for unpaired surrogates, which the engine cannot take, so that many
    // searches over the same text do not each check all of it again. Keeps a view of the text.
    class Subject
    {
    public:
        Subject(QStringView text);
        // replaceAll hands this string back, shared, when nothing matches.
        Subject(const QString &text)
            : Subject(QStringView(text))
        {
            _source = &text;
        }
        Subject(const Subject &) = delete;
        Subject &operator=(const Subject &) = delete;

        QStringView text() const { return _text; }
        qsizetype size() const { return _text.size(); }

    private:
        friend class EcmaRegex;
        QStringView _text;
        const QString *_source = nullptr;
        // A copy with U+FFFD for each unpaired surrogate, when there are any; same length.
        QString _repaired;
        QStringView _matched;
    };

    explicit EcmaRegex(QStringView pattern, Options options = NoOption);

    bool isValid() const { return _regex.isValid(); }
    QString errorString() const { return _regex.errorString(); }
    // The pattern as PCRE2 compiles it.
    QString translatedPattern() const { return _regex.pattern(); }

    // Whether the pattern matches anywhere in the subject.
    bool test(const Subject &subject) const;
    // The leftmost match that starts at `from` or later. What lies before `from` still counts for
    // `^`, `\b` and lookbehind, as with lastIndex in ECMAScript.
    std::optional<Match> match(const Subject &subject, qsizetype from = 0) const;
    // A match that starts exactly at `at` (the sticky flag of ECMAScript).
    std::optional<Match> matchAt(const Subject &subject, qsizetype at) const;
    // Every match, leftmost first, replaced by `replacement` taken literally ($ has no meaning).
    QString replaceAll(const Subject &subject, QStringView replacement) const;
    // String.prototype.split with this pattern as the separator; the pieces are views of the
    // subject's text.
    QList<QStringView> split(const Subject &subject) const;

    // The PCRE2 form of an ECMAScript pattern. Syntax errors are carried over, so that a broken
    // pattern leaves the expression invalid.
    static QString translate(QStringView pattern, Options options);

private:
    std::optional<Match> _run(const Subject &subject, qsizetype offset, QRegularExpression::MatchOptions options) const;
    // Where the search goes on after an empty match ending at `position`.
    static qsizetype _advance(QStringView subject, qsizetype position);

    QRegularExpression _regex;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EcmaRegex::Options)

} // namespace zelko
