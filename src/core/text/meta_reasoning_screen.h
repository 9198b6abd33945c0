#pragma once

#include <QStringView>

#include <cstdint>

namespace zelko {

// A cheap necessary condition for the meta-reasoning patterns of the sanitizer, so that the
// patterns themselves run only on the few lines that hold one of their words.
//
// Every pattern match begins one of its words where a word begins in normalized text: at the
// start, after the one space that separates words, or after the asterisk of a bullet. The first
// four characters of each word (ASCII letters in lower case; the patterns ignore case for ASCII
// letters only) identify the patterns that could match there. A pattern whose bit is clear cannot
// match the text.
class MetaReasoningScreen
{
public:
    // Bits 0 to 5 stand for the six line patterns, bits 6 to 11 for the six block patterns.
    using PatternSet = std::uint16_t;
    static constexpr int blockPatternShift = 6;

    static PatternSet candidates(QStringView normalized);
};

} // namespace zelko
