#pragma once

#include <QString>
#include <QStringView>

namespace zelko::ecma {

// The white space of ECMAScript (WhiteSpace and LineTerminator): what `\s` matches and what
// trim() removes. Unlike QChar::isSpace it includes U+FEFF and excludes U+0085.
constexpr bool isWhiteSpace(char16_t c) noexcept
{
    switch (c) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u' ':
    case u'\u00A0':
    case u'\u1680':
    case u'\u2028':
    case u'\u2029':
    case u'\u202F':
    case u'\u205F':
    case u'\u3000':
    case u'\uFEFF':
        return true;
    default:
        return c >= u'\u2000' && c <= u'\u200A';
    }
}

// The same set as the body of a PCRE2 character class, ready to splice between brackets.
inline constexpr char16_t whiteSpaceClassBody[]
    = uR"(\t\n\x{0B}\f\r \x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}\x{FEFF})";

// The line terminators, which `.` does not match.
constexpr bool isLineTerminator(char16_t c) noexcept
{
    return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

// String.prototype.trim: white space removed from both ends.
inline QStringView trimmed(QStringView text) noexcept
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhiteSpace(text[begin].unicode()))
        ++begin;
    while (end > begin && isWhiteSpace(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

// String.prototype.isWellFormed: no unpaired surrogate.
bool isWellFormed(QStringView text) noexcept;

// String.prototype.toWellFormed: every unpaired surrogate replaced by U+FFFD. The regular
// expression engine matches nothing in text that still holds one.
QString toWellFormed(const QString &text);

} // namespace zelko::ecma
