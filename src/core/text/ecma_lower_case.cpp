/*
 * Lower-cases UTF-16 text one code point at a time, the way String.prototype.toLowerCase does.
 * toLowerCase decodes each code point, pairing surrogates and leaving lone halves as they are.
 * ASCII is mapped directly. Capital sigma gets the final-sigma test, which looks outward past
 * case-ignorable code points on both sides. Everything else goes to the tables: a binary search
 * over the sorted single mappings, then a scan of the multi-code-point mappings, and otherwise the
 * code point unchanged.
 */
#include "core/text/ecma_lower_case.h"

#include "core/text/ecma_lower_case_data.h"

#include <algorithm>
#include <span>

namespace zelko::ecma {

namespace {

using lowerCaseData::CodePointPair;

constexpr char32_t capitalSigma = 0x03A3;
constexpr char32_t finalSigma = 0x03C2;

// upper_bound finds the first range that starts after cp, so only the range just before it can
// hold cp, because the ranges are sorted and disjoint. Example: with ranges {10,20} and {30,40},
// cp 35 lands after {30,40} and 35 <= 40 gives true; cp 25 checks {10,20} and gives false; cp 5
// finds begin() and gives false.
bool inRanges(std::span<const CodePointPair> ranges, char32_t cp)
{
    const auto it = std::upper_bound(ranges.begin(), ranges.end(), cp,
        [](char32_t value, const CodePointPair &range) { return value < range.first; });
    return it != ranges.begin() && cp <= std::prev(it)->second;
}

bool isCased(char32_t cp)
{
    return inRanges({ lowerCaseData::casedRanges, lowerCaseData::casedRangeCount }, cp);
}

bool isCaseIgnorable(char32_t cp)
{
    return inRanges({ lowerCaseData::caseIgnorableRanges, lowerCaseData::caseIgnorableRangeCount }, cp);
}

// The code point that ends just before `position`, and where it starts.
char32_t codePointBefore(QStringView text, qsizetype &position)
{
    // position is stepped back before reading, so the caller passes the end of the wanted code
    // point. A low surrogate with a high one in front is read as one code point, and position is
    // left on the high half.
    const QChar c = text[--position];
    if (c.isLowSurrogate() && position > 0 && text[position - 1].isHighSurrogate())
        return QChar::surrogateToUcs4(text[--position], c);
    return c.unicode();
}

// The code point at `position`, and where the next one starts.
char32_t codePointAt(QStringView text, qsizetype &position)
{
    // An unpaired surrogate is returned as its own code unit, so the loops always advance by one
    // or two units.
    const QChar c = text[position++];
    if (c.isHighSurrogate() && position < text.size() && text[position].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[position++]);
    return c.unicode();
}

// The nearest code point in one direction that is not case-ignorable decides: a cased one means
// the sigma stands next to a word.
bool casedLetterBefore(QStringView text, qsizetype position)
{
    while (position > 0) {
        const char32_t cp = codePointBefore(text, position);
        if (!isCaseIgnorable(cp))
            return isCased(cp);
    }
    return false;
}

bool casedLetterAfter(QStringView text, qsizetype position)
{
    while (position < text.size()) {
        const char32_t cp = codePointAt(text, position);
        if (!isCaseIgnorable(cp))
            return isCased(cp);
    }
    return false;
}

void appendCodePoint(QString &out, char32_t cp)
{
    if (QChar::requiresSurrogates(cp)) {
        out.append(QChar(QChar::highSurrogate(cp)));
        out.append(QChar(QChar::lowSurrogate(cp)));
    } else {
        out.append(QChar(char16_t(cp)));
    }
}

// Only singleMappings is declared sorted, which makes lower_bound valid there; multiMappings is
// scanned in order and the first match wins.
void appendLowerCase(QString &out, char32_t cp)
{
    const std::span<const CodePointPair> singles(lowerCaseData::singleMappings, lowerCaseData::singleMappingCount);
    const auto single = std::lower_bound(singles.begin(), singles.end(), cp,
        [](const CodePointPair &pair, char32_t value) { return pair.first < value; });
    if (single != singles.end() && single->first == cp) {
        appendCodePoint(out, single->second);
        return;
    }
    const std::span<const lowerCaseData::MultiMapping> multis(
        lowerCaseData::multiMappings, lowerCaseData::multiMappingCount);
    const auto multi = std::find_if(multis.begin(), multis.end(), [cp](const auto &m) { return m.from == cp; });
    if (multi != multis.end()) {
        for (int i = 0; i < multi->length; ++i)
            appendCodePoint(out, multi->to[i]);
        return;
    }
    appendCodePoint(out, cp);
}

} // namespace

QString toLowerCase(QStringView text)
{
    QString out;
    // Mapped text usually keeps its length; multi-code-point mappings and supplementary code
    // points may still grow it.
    out.reserve(text.size());
    qsizetype next = 0;
    while (next < text.size()) {
        const qsizetype position = next;
        const char32_t cp = codePointAt(text, next);
        // Adding 32 maps 'A'..'Z' onto 'a'..'z'; other ASCII passes unchanged.
        if (cp < 0x80) {
            out.append(QChar(char16_t(cp >= u'A' && cp <= u'Z' ? cp + 32 : cp)));
        } else if (cp == capitalSigma && casedLetterBefore(text, position) && !casedLetterAfter(text, next)) {
            out.append(QChar(char16_t(finalSigma)));
        } else {
            appendLowerCase(out, cp);
        }
    }
    return out;
}

} // namespace zelko::ecma
