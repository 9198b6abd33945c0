#include "core/text/meta_reasoning_screen.h"

#include <array>

namespace zelko {

namespace {

using PatternSet = MetaReasoningScreen::PatternSet;

constexpr char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

constexpr std::uint64_t key(const char16_t (&word)[5])
{
    std::uint64_t packed = 0;
    for (int i = 0; i < 4; ++i)
        packed = packed << 16 | asciiLower(word[i]);
    return packed;
}

constexpr PatternSet line(int number)
{
    return PatternSet(1u << (number - 1));
}

constexpr PatternSet block(int number)
{
    return PatternSet(1u << (MetaReasoningScreen::blockPatternShift + number - 1));
}

struct Entry
{
    std::uint64_t key;
    PatternSet patterns;
};

// The first four characters of every word that begins a match, with the patterns it begins. Line
// patterns 4 and 5 may start anywhere, even inside a word, so their second word stands for them.
constexpr std::array<Entry, 35> entries { {
    { key(u"bloc"), line(5) },
    { key(u"draf"), line(1) | block(4) },
    { key(u"end "), line(3) | block(5) },
    { key(u"fina"), line(1) | block(4) },
    { key(u"form"), line(2) | block(5) },
    { key(u"iden"), line(2) | block(3) | block(6) },
    { key(u"inst"), block(2) },
    { key(u"intr"), block(3) },
    { key(u"lang"), line(2) | block(4) | block(6) },
    { key(u"late"), block(2) },
    { key(u"list"), line(3) | block(5) },
    { key(u"mirr"), line(4) },
    { key(u"name"), block(3) },
    { key(u"revi"), line(1) | block(4) },
    { key(u"same"), block(3) },
    { key(u"self"), line(1) | block(4) },
    { key(u"star"), line(3) | block(5) },
    { key(u"syst"), block(2) },
    { key(u"thou"), line(2) | block(4) | block(6) },
    { key(u"user"), block(2) },
    { key(u"zelk"), line(6) },
    { key(u"این "), block(1) },
    { key(u"باید"), block(1) },
    { key(u"بر ا"), block(1) },
    { key(u"بناب"), block(1) },
    { key(u"دستو"), block(2) },
    { key(u"زبان"), block(3) },
    { key(u"طبق "), block(1) },
    { key(u"عبار"), block(3) },
    { key(u"لازم"), block(1) },
    { key(u"من ب"), block(1) },
    { key(u"نام "), block(3) },
    { key(u"نبای"), block(1) },
    { key(u"هیچ "), block(3) },
    { key(u"کارب"), block(2) },
} };

// An open-addressing table with twice as many slots as entries, built at compile time. Keys are
// never zero (that would be four NUL characters), so zero marks an empty slot.
constexpr std::size_t slotCount = 128;

constexpr std::size_t slotOf(std::uint64_t key)
{
    return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 57);
}

constexpr auto slotTable = [] {
    std::array<Entry, slotCount> table {};
    for (const Entry &entry : entries) {
        std::size_t slot = slotOf(entry.key);
        while (table[slot].key != 0)
            slot = (slot + 1) % slotCount;
        table[slot] = entry;
    }
    return table;
}();

PatternSet patternsStartingWith(std::uint64_t key)
{
    for (std::size_t slot = slotOf(key); slotTable[slot].key != 0; slot = (slot + 1) % slotCount) {
        if (slotTable[slot].key == key)
            return slotTable[slot].patterns;
    }
    return 0;
}

} // namespace

MetaReasoningScreen::PatternSet MetaReasoningScreen::candidates(QStringView normalized)
{
    PatternSet found = 0;
    const qsizetype size = normalized.size();
    const char16_t *text = normalized.utf16();
    for (qsizetype i = 0; i + 4 <= size; ++i) {
        if (i > 0 && text[i - 1] != u' ' && text[i - 1] != u'*')
            continue;
        std::uint64_t packed = 0;
        for (qsizetype k = i; k < i + 4; ++k)
            packed = packed << 16 | asciiLower(text[k]);
        found |= patternsStartingWith(packed);
    }
    return found;
}

} // namespace zelko
