/*
 * Finds bare web addresses in one pass over a stretch of UTF-8 text. At each 'w', 'h' or 'f' it
 * tries an opener, checks the character before it, then reads a domain and a path. It records the
 * range and resumes after its end. A failed domain skips past the opener instead.
 */
#include "widgets/markdown/markdown_bare_addresses.h"

#include <array>
#include <string_view>

namespace zelko {

namespace {

bool isAsciiAlphanumeric(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool mayPrecede(char c)
{
    return isLineEnd(c) || isWhiteSpace(c) || std::string_view("*_~([").find(c) != std::string_view::npos;
}

// Length of the address opener at `at` ("www." or a scheme with "://"), 0 for none; at least one
// character must follow it.
qsizetype openerAt(QByteArrayView text, qsizetype at, bool *www)
{
    static constexpr std::array<std::string_view, 4> openers { "www.", "http://", "https://", "ftp://" };
    for (std::size_t i = 0; i < openers.size(); ++i) {
        const auto opener = QByteArrayView(openers[i].data(), qsizetype(openers[i].size()));
        if (at + opener.size() < text.size() && text.sliced(at, opener.size()) == opener) {
            *www = i == 0;
            return opener.size();
        }
    }
    return 0;
}

// End of the domain from `from`, or -1 when there is none.
qsizetype domainEnd(QByteArrayView text, qsizetype from)
{
    qsizetype at = from;
    int dots = 0;
    bool underscoreInLast = false;
    bool underscoreInNextToLast = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.') {
            ++dots;
            underscoreInNextToLast = underscoreInLast;
            underscoreInLast = false;
        } else if (c == '_') {
            underscoreInLast = true;
        } else if (!isAsciiAlphanumeric(c) && c != '-') {
            break;
        }
    }
    if (at > from && text[at - 1] == '.') {
        --at;
        --dots;
    }
    if (at <= from || dots == 0 || underscoreInLast || underscoreInNextToLast)
        return -1;
    return at;
}

qsizetype pathEnd(QByteArrayView text, qsizetype from)
{
    qsizetype at = from;
    int open = 0;
    int excess = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '<' || isWhiteSpace(c) || isLineEnd(c))
            break;
        if (c == '(') {
            ++open;
        } else if (c == ')') {
            if (open > 0)
                --open;
            else
                ++excess;
        }
    }
    while (true) {
        // Trimming stops at the domain's end: an accepted domain cannot end in '.' or '_', the
        // only trimmed characters it may contain.
        const char last = text[at - 1];
        if (std::string_view("?!.,:*_~").find(last) != std::string_view::npos) {
            --at;
        } else if (last == ')' && excess > 0) {
            --at;
            --excess;
        } else {
            break;
        }
    }
    return at;
}

} // namespace

qsizetype MarkdownBareAddresses::countStarts(QByteArrayView utf8)
{
    return utf8.count(QByteArrayView("www.")) + utf8.count(QByteArrayView("://"));
}

std::vector<MarkdownBareAddress> MarkdownBareAddresses::find(QByteArrayView text, char before)
{
    std::vector<MarkdownBareAddress> found;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c != 'w' && c != 'h' && c != 'f')
            continue;
        bool www = false;
        const qsizetype opener = openerAt(text, at, &www);
        // At the stretch's first character, `before` is checked in place of the preceding
        // character.
        if (opener == 0 || !mayPrecede(at > 0 ? text[at - 1] : before))
            continue;
        const qsizetype domain = domainEnd(text, at + opener);
        if (domain < 0) {
            at += opener - 1;
            continue;
        }
        const qsizetype end = pathEnd(text, domain);
        found.push_back(MarkdownBareAddress { at, end, www });
        // The loop's increment moves on to `end`, the first character after the address.
        at = end - 1;
    }
    return found;
}

} // namespace zelko
