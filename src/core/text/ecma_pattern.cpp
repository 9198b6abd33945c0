/*
 * Rewrites an ECMAScript regular expression as PCRE2 pattern text. Translator walks the pattern
 * once with one cursor, _i, appending to _out. term dispatches each top-level token, atomEscape
 * handles escapes, and characterClass gathers a bracket's members into a ClassContent before
 * choosing how to write them. The rewrites are: `.` excludes the four ECMAScript line terminators,
 * `$` matches only at the end, \s and \S use the shared ECMAScript white-space set, and stray
 * braces and brackets stay literal. Under ignoreCase, letters and classes involving s or k are
 * kept from matching long s and the Kelvin sign. Malformed input is mostly passed through as
 * written.
 */
#include "core/text/ecma_pattern.h"

#include "core/text/ecma_string.h"

#include <QList>

#include <optional>

namespace zelko {

namespace {

// The class body without brackets, so it can be merged into other class bodies; the two wrappers
// below give \s and \S.
QString whiteSpaceBody()
{
    return QString::fromUtf16(ecma::whiteSpaceClassBody);
}

QString whiteSpaceClass()
{
    return u'[' + whiteSpaceBody() + u']';
}

QString nonWhiteSpaceClass()
{
    return QStringLiteral("[^") + whiteSpaceBody() + u']';
}

// Matches any single character, line breaks included; used where a class covers everything, such
// as [\s\S].
const auto anyCharacter = QStringLiteral("(?s:.)");
// Never matches; used for classes with no members, such as [] or [^\s\S].
const auto noCharacter = QStringLiteral("(?!)");

// Code points PCRE2 folds onto ASCII letters when it matches without case, and the letters.
constexpr char32_t longS = 0x017F;
constexpr char32_t kelvinSign = 0x212A;

QString hexEscape(char32_t cp)
{
    // Lower-case hex with no padding, e.g. the Kelvin sign gives \x{212a} and NUL gives \x{0}.
    return QStringLiteral("\\x{%1}").arg(uint(cp), 0, 16);
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isAsciiLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Everything inside a pair of brackets, gathered before any of it is written out: how the class
// is written depends on all of its members.
struct ClassContent
{
    // body is PCRE2 class text already written. ranges holds the same single characters and ranges
    // as code point pairs, for covers. \s and \S are only flagged, because how they are written
    // depends on negation and on each other.
    QString body;
    QList<QPair<char32_t, char32_t>> ranges;
    bool whiteSpace = false;
    bool nonWhiteSpace = false;

    bool covers(char32_t cp) const
    {
        for (const auto &[lo, hi] : ranges)
            if (lo <= cp && cp <= hi)
                return true;
        return false;
    }
};

class Translator
{
public:
    // _pattern is a view, so the pattern text must outlive the Translator. run leaves _i at the
    // end, so a second call returns the same _out without more work.
    Translator(QStringView pattern, bool ignoreCase)
        : _pattern(pattern)
        , _ignoreCase(ignoreCase)
    { }

    QString run()
    {
        while (!atEnd())
            term();
        return _out;
    }

private:
    bool atEnd() const { return _i >= _pattern.size(); }
    // Past the end this returns a null QChar, which no test against a real pattern character
    // matches.
    QChar peek(qsizetype ahead = 0) const { return _i + ahead < _pattern.size() ? _pattern[_i + ahead] : QChar(); }

    char32_t takeCodePoint()
    {
        const QChar c = _pattern[_i++];
        if (c.isHighSurrogate() && !atEnd() && _pattern[_i].isLowSurrogate())
            return QChar::surrogateToUcs4(c, _pattern[_i++]);
        return c.unicode();
    }

    void term()
    {
        const QChar c = peek();
        if (c == u'\\') {
            ++_i;
            atomEscape();
        } else if (c == u'[') {
            ++_i;
            characterClass();
        } else if (c == u'.') {
            ++_i;
            // An explicit class, so the line terminators are excluded whatever PCRE2's dot and
            // newline settings are.
            _out += QStringLiteral("[^\\n\\r\\x{2028}\\x{2029}]");
        } else if (c == u'$') {
            ++_i;
            // PCRE2's `$` would also match before a final newline; \z matches only at the very
            // end, as ECMAScript `$` does without multiline.
            _out += QStringLiteral("\\z");
        } else if (c == u'{') {
            // Example: "a{2,3}" gives length 5 and is copied as a quantifier. "a{x}" gives 0, so
            // "\{" is written, then x, and the `}` is escaped by the next branch.
            const qsizetype length = quantifierLength();
            if (length > 0) {
                _out += _pattern.sliced(_i, length);
                _i += length;
            } else {
                ++_i;
                _out += QStringLiteral("\\{");
            }
        } else if (c == u'}' || c == u']') {
            ++_i;
            _out += u'\\';
            _out += c;
        } else if (c == u'(' && peek(1) == u'?' && peek(2) == u'<' && peek(3) != u'=' && peek(3) != u'!') {
            copyThrough(u'>');
        } else if (c == u'^' || c == u'|' || c == u'(' || c == u')' || c == u'*' || c == u'+' || c == u'?') {
            ++_i;
            _out += c;
        } else {
            literal(takeCodePoint());
        }
    }

    // A named group's head or a named back-reference, copied unchanged: the name is no pattern.
    void copyThrough(QChar last)
    {
        // Without the closing character, the rest of the pattern is copied.
        const qsizetype end = _pattern.indexOf(last, _i);
        const qsizetype stop = end < 0 ? _pattern.size() : end + 1;
        _out += _pattern.sliced(_i, stop - _i);
        _i = stop;
    }

    // {n}, {n,} or {n,m} at the current position: its length, else 0.
    qsizetype quantifierLength() const
    {
        // Only ASCII digits count, because isDigit also accepts other scripts. Example: "{3,}"
        // reads 3 and the comma, finds no digits, then '}' and gives 4; "{,3}" gives 0.
        qsizetype j = _i + 1;
        const auto digits = [&] {
            const qsizetype from = j;
            while (j < _pattern.size() && _pattern[j].isDigit() && _pattern[j].unicode() < 0x80)
                ++j;
            return j > from;
        };
        if (!digits())
            return 0;
        if (j < _pattern.size() && _pattern[j] == u',') {
            ++j;
            digits();
        }
        return j < _pattern.size() && _pattern[j] == u'}' ? j + 1 - _i : 0;
    }

    void literal(char32_t cp)
    {
        // Under ignoreCase PCRE2 would let s and S match long s, and k and K the Kelvin sign.
        // Switching caselessness off for an explicit pair limits them to the two ASCII cases.
        if (_ignoreCase && (cp == U's' || cp == U'S'))
            _out += QStringLiteral("(?-i:[sS])");
        else if (_ignoreCase && (cp == U'k' || cp == U'K'))
            _out += QStringLiteral("(?-i:[kK])");
        else if (cp < 0x80 && QStringLiteral("\\^$.|?*+()[]{}/").contains(QChar(char16_t(cp))))
            _out += u'\\' + QChar(char16_t(cp));
        else if (cp < 0x20 || cp == 0x7F)
            _out += hexEscape(cp);
        else
            _out += QString::fromUcs4(&cp, 1);
    }

    // \xHH or \uXXXX (a pair of \u escapes for the two halves of a surrogate pair) after the
    // letter; nothing when the digits are missing.
    std::optional<char32_t> hexValue(QChar kind)
    {
        const qsizetype digits = kind == u'x' ? 2 : 4;
        for (qsizetype k = 0; k < digits; ++k)
            if (!isHexDigit(peek(k)))
                return std::nullopt;
        char32_t value = _pattern.sliced(_i, digits).toUInt(nullptr, 16);
        _i += digits;
        if (kind == u'u' && QChar::isHighSurrogate(value) && peek() == u'\\' && peek(1) == u'u') {
            bool ok = true;
            for (qsizetype k = 2; k < 6; ++k)
                ok = ok && isHexDigit(peek(k));
            const char32_t low = ok ? _pattern.sliced(_i + 2, 4).toUInt(nullptr, 16) : 0;
            if (ok && QChar::isLowSurrogate(low)) {
                _i += 6;
                value = QChar::surrogateToUcs4(char16_t(value), char16_t(low));
            }
        }
        return value;
    }

    // A character escape common to both contexts; nothing when the escape is something else.
    std::optional<char32_t> characterEscape(QChar e)
    {
        switch (e.unicode()) {
        case u'n':
            return U'\n';
        case u'r':
            return U'\r';
        case u't':
            return U'\t';
        case u'f':
            return U'\f';
        case u'v':
            return U'\v';
        case u'x':
        case u'u':
            if (auto value = hexValue(e))
                return value;
            // Example: "\xZ" has no hex digits, so it stands for 'x', and 'Z' follows as its own
            // term.
            return e.unicode();
        default:
            return std::nullopt;
        }
    }

    void atomEscape()
    {
        // A trailing backslash is written as is.
        if (atEnd()) {
            _out += u'\\';
            return;
        }
        const QChar e = _pattern[_i++];
        switch (e.unicode()) {
        case u'd':
        case u'D':
        case u'w':
        case u'W':
        case u'b':
        case u'B':
            // These escapes mean the same in PCRE2 and are copied.
            _out += u'\\';
            _out += e;
            return;
        case u's':
            _out += whiteSpaceClass();
            return;
        case u'S':
            _out += nonWhiteSpaceClass();
            return;
        case u'0':
            // "\0" followed by a digit falls through to the identity escape, so "\01" yields '0'
            // then '1'.
            if (!peek().isDigit()) {
                _out += hexEscape(0);
                return;
            }
            break;
        case u'c':
            // The letter's code modulo 32, e.g. \cJ is 74 % 32 = 10, a line feed. Without a
            // letter, a literal backslash and 'c' are written.
            if (isAsciiLetter(peek().unicode())) {
                literal(_pattern[_i++].unicode() % 32);
            } else {
                _out += QStringLiteral("\\\\c");
            }
            return;
        case u'k':
            // Without '<', "\k" is an identity escape and goes through literal, so ignoreCase
            // still guards it.
            if (peek() == u'<') {
                _out += QStringLiteral("\\k");
                copyThrough(u'>');
                return;
            }
            break;
        default:
            break;
        }
        // The number and every digit after it are copied, e.g. "\12" stays "\12", and PCRE2
        // resolves it.
        if (e >= u'1' && e <= u'9') {
            _out += u'\\';
            _out += e;
            while (!atEnd() && peek() >= u'0' && peek() <= u'9')
                _out += _pattern[_i++];
            return;
        }
        if (auto cp = characterEscape(e)) {
            literal(*cp);
            return;
        }
        // An identity escape: the character itself.
        --_i;
        literal(takeCodePoint());
    }

    // One member of a class: a character, or nothing after a class escape (\d, \s, ...) has been
    // recorded in `content`.
    std::optional<char32_t> classAtom(ClassContent &content)
    {
        if (peek() != u'\\')
            return takeCodePoint();
        ++_i;
        if (atEnd())
            return U'\\';
        const QChar e = _pattern[_i++];
        switch (e.unicode()) {
        case u'd':
        case u'D':
        case u'w':
        case u'W':
            content.body += u'\\';
            content.body += e;
            return std::nullopt;
        case u's':
            content.whiteSpace = true;
            return std::nullopt;
        case u'S':
            content.nonWhiteSpace = true;
            return std::nullopt;
        case u'b':
            // Inside a class \b is backspace, not a word boundary.
            return U'\b';
        case u'0':
            return U'\0';
        case u'c':
            // Inside a class, digits and '_' are also accepted, e.g. \c1 gives 49 % 32 = 17.
            // Otherwise the backslash is the member and 'c' is read next.
            if (isAsciiLetter(peek().unicode()) || peek().isDigit() || peek() == u'_')
                return char32_t(_pattern[_i++].unicode() % 32);
            --_i;
            return U'\\';
        default:
            break;
        }
        if (auto cp = characterEscape(e))
            return cp;
        --_i;
        return takeCodePoint();
    }

    static QString classCharacter(char32_t cp)
    {
        // Only ASCII letters and digits are written bare; anything else is hex-escaped, so no
        // member can act as a class metacharacter such as ], -, ^ or \.
        if ((cp >= U'0' && cp <= U'9') || isAsciiLetter(cp))
            return QString(QChar(char16_t(cp)));
        return hexEscape(cp);
    }

    void characterClass()
    {
        ClassContent content;
        const bool negated = peek() == u'^';
        if (negated)
            ++_i;
        while (!atEnd() && peek() != u']') {
            const auto low = classAtom(content);
            // A hyphen before ']' or at the end is a literal member. Example: "[a-z]" adds body
            // "a-z" and range {a,z}. The high end is read into a throwaway probe, so a class
            // escape found there is not recorded twice when it is read again.
            if (low && peek() == u'-' && peek(1) != u']' && _i + 1 < _pattern.size()) {
                const qsizetype rangeStart = _i;
                ++_i;
                ClassContent probe;
                const auto high = classAtom(probe);
                if (high) {
                    content.body += classCharacter(*low) + u'-' + classCharacter(*high);
                    content.ranges.append({ *low, *high });
                    continue;
                }
                // A class escape cannot end a range: the hyphen is a character.
                _i = rangeStart;
            }
            if (low) {
                content.body += classCharacter(*low);
                content.ranges.append({ *low, *low });
            }
        }
        if (!atEnd())
            ++_i; // ]
        else
            _out += u'['; // unterminated: left for PCRE2 to refuse
        _out += negated ? negatedClass(content) : positiveClass(content);
    }

    // The non-ASCII code points PCRE2 would add to this class when matching without case.
    QString foldGuard(const ClassContent &content) const
    {
        // Example: [a-z] under ignoreCase covers s and k, so the guard is "\x{17f}\x{212a}";
        // [a-z\x{17f}] adds only the Kelvin sign.
        if (!_ignoreCase)
            return {};
        QString guard;
        if ((content.covers(U's') || content.covers(U'S')) && !content.covers(longS))
            guard += hexEscape(longS);
        if ((content.covers(U'k') || content.covers(U'K')) && !content.covers(kelvinSign))
            guard += hexEscape(kelvinSign);
        return guard;
    }

    QString plainPositive(const ClassContent &content, const QString &body) const
    {
        if (body.isEmpty())
            return noCharacter;
        const QString guard = foldGuard(content);
        if (guard.isEmpty())
            return u'[' + body + u']';
        // The lookahead rejects the guarded code points case-sensitively, then the body matches
        // caselessly, e.g. [a-z] becomes (?:(?!(?-i:[\x{17f}\x{212a}]))[a-z]).
        return QStringLiteral("(?:(?!(?-i:[%1]))[%2])").arg(guard, body);
    }

    QString positiveClass(const ClassContent &content) const
    {
        // \S cannot be merged into a class body, so it is joined with the other members by
        // alternation; \s merges into the body directly.
        if (content.nonWhiteSpace) {
            if (content.whiteSpace)
                return anyCharacter;
            if (content.body.isEmpty())
                return nonWhiteSpaceClass();
            return QStringLiteral("(?:%1|%2)").arg(nonWhiteSpaceClass(), plainPositive(content, content.body));
        }
        return plainPositive(content, content.body + (content.whiteSpace ? whiteSpaceBody() : QString()));
    }

    QString negatedClass(const ClassContent &content) const
    {
        if (content.nonWhiteSpace) {
            if (content.whiteSpace)
                return noCharacter;
            if (content.body.isEmpty())
                return whiteSpaceClass();
            // Only white space is left, and white space has no case.
            return QStringLiteral("(?:(?![%1])%2)").arg(content.body, whiteSpaceClass());
        }
        const QString body = content.body + (content.whiteSpace ? whiteSpaceBody() : QString());
        if (body.isEmpty())
            return anyCharacter;
        const QString guard = foldGuard(content);
        if (guard.isEmpty())
            return QStringLiteral("[^") + body + u']';
        // A caseless [^s] in PCRE2 would also exclude long s. The case-sensitive alternative lets
        // the guarded code points match again, so [^s] still matches long s.
        return QStringLiteral("(?:[^%1]|(?-i:[%2]))").arg(body, guard);
    }

    QStringView _pattern;
    bool _ignoreCase;
    // Cursor into _pattern, in UTF-16 code units.
    qsizetype _i = 0;
    QString _out;
};

} // namespace

QString EcmaPattern::toPcre(QStringView pattern, bool ignoreCase)
{
    // A fresh Translator per call, because each one holds its own cursor and output.
    return Translator(pattern, ignoreCase).run();
}

} // namespace zelko
