#pragma once

#include <QByteArrayView>

#include <vector>

namespace zelko {

struct MarkdownBareAddress
{
    qsizetype start = 0;
    qsizetype end = 0;
    // Starts with "www." (and links to it over http), not with a scheme.
    bool www = false;
};

// Bare web addresses ("www.example.com/a", "https://example.com") found the way md4c's permissive
// autolinks find them: after a line's start, white space or one of *_~([, a domain with at least
// one dot and no underscore in its last two parts, then a path up to white space or '<', without
// trailing punctuation or unbalanced closing parentheses. md4c's own search grows with the square
// of the addresses in a paragraph; this one is linear, and serves texts with very many of them.
class MarkdownBareAddresses
{
public:
    // A text with more address starts than this is read with the linear search.
    static constexpr qsizetype manyStarts = 512;

    // The places "www." or "://" occur: an upper bound of the addresses in a text.
    static qsizetype countStarts(QByteArrayView utf8);

    // The addresses in a stretch of text that no markup interrupts. `before` is the source
    // character in front of it, '\n' at the start of a line.
    static std::vector<MarkdownBareAddress> find(QByteArrayView text, char before);
};

} // namespace zelko
