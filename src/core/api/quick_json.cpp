/*
 * A recursive descent JSON reader that gives up by returning false instead of reporting errors, so
 * parseJsonBody can fall back on parseJson. QuickReader moves one pointer from the start of the
 * text towards its end. readValue picks the object, array, string, literal or number reader from
 * the first character, and each reader moves the pointer past what it read. readDocument then
 * allows only whitespace after the value.
 */
#include "core/api/quick_json.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace zelko {

namespace {

// The top-level value has depth 0, so 64 nested containers are read and a 65th gives up, leaving
// deeper input to the general parser.
constexpr int maxDepth = 64;

class QuickReader
{
public:
    explicit QuickReader(std::string_view text)
        : _at(text.data())
        , _end(text.data() + text.size())
    { }

    bool readDocument(Json &value)
    {
        if (!readValue(value, 0))
            return false;
        skipSpace();
        // Anything but whitespace after the value fails the whole document: `1 2` gives up.
        return _at == _end;
    }

private:
    void skipSpace()
    {
        // A byte order mark is none of these four characters, so text starting with one reaches
        // readNumber and fails.
        while (_at != _end && (*_at == ' ' || *_at == '\n' || *_at == '\r' || *_at == '\t'))
            ++_at;
    }

    bool take(char expected)
    {
        if (_at == _end || *_at != expected)
            return false;
        ++_at;
        return true;
    }

    bool readLiteral(std::string_view word)
    {
        // substr clamps to the bytes that are left, so a truncated `tru` at the end fails without
        // reading past it.
        if (std::string_view(_at, static_cast<size_t>(_end - _at)).substr(0, word.size()) != word)
            return false;
        _at += word.size();
        return true;
    }

    bool readValue(Json &value, int depth)
    {
        skipSpace();
        if (_at == _end)
            return false;
        switch (*_at) {
        case '{':
            return depth < maxDepth && readObject(value, depth + 1);
        case '[':
            return depth < maxDepth && readArray(value, depth + 1);
        case '"': {
            std::string text;
            if (!readString(text))
                return false;
            value = std::move(text);
            return true;
        }
        case 't':
            // The value is set before the literal is checked; a failed check abandons the whole
            // document, so that value is never used.
            value = true;
            return readLiteral("true");
        case 'f':
            value = false;
            return readLiteral("false");
        case 'n':
            value = nullptr;
            return readLiteral("null");
        default:
            // Any other character, a stray one included, goes to readNumber, which rejects
            // whatever is not a number.
            return readNumber(value);
        }
    }

    bool readObject(Json &value, int depth)
    {
        // readValue has already seen the '{', so it is skipped unread.
        ++_at; // '{'
        value = Json::object();
        skipSpace();
        if (take('}'))
            return true;
        for (;;) {
            skipSpace();
            std::string key;
            // Keys must be quoted strings; an unquoted key fails here, and so does a trailing
            // comma before '}'.
            if (!readString(key))
                return false;
            skipSpace();
            if (!take(':'))
                return false;
            Json member;
            if (!readValue(member, depth))
                return false;
            // A repeated key keeps its first place and takes the last value, as the general parser does.
            value[key] = std::move(member);
            skipSpace();
            if (take('}'))
                return true;
            if (!take(','))
                return false;
        }
    }

    bool readArray(Json &value, int depth)
    {
        ++_at; // '['
        value = Json::array();
        skipSpace();
        // After the first element, a trailing comma fails: readValue finds ']' and hands it to
        // readNumber.
        if (take(']'))
            return true;
        for (;;) {
            Json element;
            if (!readValue(element, depth))
                return false;
            value.push_back(std::move(element));
            skipSpace();
            if (take(']'))
                return true;
            if (!take(','))
                return false;
        }
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool readHex4(std::uint32_t &unit)
    {
        // Fewer than four characters left fails the escape without reading past the end.
        if (_end - _at < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(_at[i]);
            if (digit < 0)
                return false;
            // Example: `00e9` gives 0, 0, 14, then 14 * 16 + 9 = 233.
            unit = unit * 16 + static_cast<std::uint32_t>(digit);
        }
        _at += 4;
        return true;
    }

    static void appendUtf8(std::string &text, std::uint32_t code)
    {
        // One to four bytes by code point range. For example 233 is below 0x800 and becomes 0xC0 |
        // 3 and 0x80 | 41, that is C3 A9.
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | (code >> 18));
            text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool readEscape(std::string &text)
    {
        if (_at == _end)
            return false;
        const char kind = *_at++;
        switch (kind) {
        case '"':
        case '\\':
        case '/':
            text += kind;
            return true;
        case 'b':
            text += '\b';
            return true;
        case 'f':
            text += '\f';
            return true;
        case 'n':
            text += '\n';
            return true;
        case 'r':
            text += '\r';
            return true;
        case 't':
            text += '\t';
            return true;
        case 'u': {
            std::uint32_t unit = 0;
            if (!readHex4(unit))
                return false;
            // A low surrogate with no high one before it is a lone surrogate, left to the general
            // parser.
            if (unit >= 0xDC00 && unit <= 0xDFFF)
                return false;
            // A high surrogate must be followed at once by an escaped low one. D83D and DE00
            // combine as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                std::uint32_t low = 0;
                if (!take('\\') || !take('u') || !readHex4(low) || low < 0xDC00 || low > 0xDFFF)
                    return false;
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(text, unit);
            return true;
        }
        default:
            return false;
        }
    }

    bool readString(std::string &text)
    {
        if (!take('"'))
            return false;
        for (;;) {
            const char *run = _at;
            // Copies each run of plain bytes in one append. The text is already valid UTF-8, so
            // multi-byte characters pass through unchanged.
            while (_at != _end && *_at != '"' && *_at != '\\' && static_cast<unsigned char>(*_at) >= 0x20)
                ++_at;
            text.append(run, static_cast<size_t>(_at - run));
            // The text ending before the closing quote fails, and so does a raw control byte below
            // 0x20, which JSON allows only escaped.
            if (_at == _end || static_cast<unsigned char>(*_at) < 0x20)
                return false;
            if (*_at++ == '"')
                return true;
            if (!readEscape(text))
                return false;
        }
    }

    // The JSON number grammar; integers as the general parser stores them (unsigned when not
    // negative), anything out of range left to it.
    bool readNumber(Json &value)
    {
        // start keeps the minus sign, so from_chars reads the sign with the digits.
        const char *start = _at;
        const bool negative = take('-');
        if (_at == _end || *_at < '0' || *_at > '9')
            return false;
        // A leading zero ends the integer part: `012` stops after `0`, and the document fails on
        // the `1` that follows.
        if (*_at == '0')
            ++_at;
        else
            while (_at != _end && *_at >= '0' && *_at <= '9')
                ++_at;
        bool integral = true;
        if (_at != _end && *_at == '.') {
            integral = false;
            ++_at;
            const char *digits = _at;
            while (_at != _end && *_at >= '0' && *_at <= '9')
                ++_at;
            if (_at == digits)
                return false;
        }
        if (_at != _end && (*_at == 'e' || *_at == 'E')) {
            integral = false;
            ++_at;
            if (_at != _end && (*_at == '+' || *_at == '-'))
                ++_at;
            const char *digits = _at;
            while (_at != _end && *_at >= '0' && *_at <= '9')
                ++_at;
            if (_at == digits)
                return false;
        }
        // Integers are stored as int64 when negative and as uint64 otherwise. from_chars reports a
        // value out of range, so 18446744073709551616 gives up.
        if (integral) {
            if (negative) {
                std::int64_t number = 0;
                const auto result = std::from_chars(start, _at, number);
                if (result.ec != std::errc() || result.ptr != _at)
                    return false;
                value = number;
            } else {
                std::uint64_t number = 0;
                const auto result = std::from_chars(start, _at, number);
                if (result.ec != std::errc() || result.ptr != _at)
                    return false;
                value = number;
            }
            return true;
        }
        // A fraction or an exponent makes the number a double; from_chars rejects out-of-range
        // values such as 1e400, and those go to the general parser.
        double number = 0;
        const auto result = std::from_chars(start, _at, number);
        if (result.ec != std::errc() || result.ptr != _at)
            return false;
        value = number;
        return true;
    }

    // _at only moves forward, and each read checks it against _end first.
    const char *_at;
    const char *_end;
};

} // namespace

// Any failure gives nullopt, and the partly built value is dropped.
std::optional<Json> parseJsonQuickly(std::string_view utf8)
{
    Json value;
    if (!QuickReader(utf8).readDocument(value))
        return std::nullopt;
    return value;
}

// Bodies that are not valid UTF-8 and text the quick reader gives up on both go to parseJson, so
// every parse error comes from parseJson.
Json parseJsonBody(QByteArrayView utf8)
{
    // The quick reader takes its text as valid; malformed UTF-8 is the general parser's to reject.
    // Qt's check holds to the same rules (no overlong forms, no surrogates, nothing past U+10FFFF)
    // and is faster on a whole body than one that takes its input in pieces.
    if (utf8.isValidUtf8()) {
        // The view covers the body's own bytes, so the quick reader parses them in place.
        if (std::optional<Json> quick = parseJsonQuickly(std::string_view(utf8.data(), size_t(utf8.size()))))
            return std::move(*quick);
    }
    return parseJson(utf8);
}

} // namespace zelko
