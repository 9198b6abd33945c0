#pragma once

#include <cstddef>

namespace zelko::ecma::lowerCaseData {

struct CodePointPair
{
    char32_t first;
    char32_t second;
};

struct MultiMapping
{
    char32_t from;
    char32_t to[3];
    int length;
};

// Sorted by code point: a code point and its one-code-point lower case.
extern const CodePointPair singleMappings[];
extern const std::size_t singleMappingCount;
// Code points whose lower case is longer than one code point.
extern const MultiMapping multiMappings[];
extern const std::size_t multiMappingCount;
// Sorted, disjoint, inclusive ranges of the Unicode properties Cased and Case_Ignorable.
extern const CodePointPair casedRanges[];
extern const std::size_t casedRangeCount;
extern const CodePointPair caseIgnorableRanges[];
extern const std::size_t caseIgnorableRangeCount;

} // namespace zelko::ecma::lowerCaseData
