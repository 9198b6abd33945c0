#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelko {

std::string trim(std::string_view text);
std::string toLowerAscii(std::string_view text);
std::string toPersianDigits(std::string_view text);
// Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits become ASCII.
std::string toAsciiDigits(std::string_view text);
bool isValidUtf8(std::string_view text);
// Cuts to at most maxBytes without splitting a character.
std::string truncateUtf8(std::string_view text, std::size_t maxBytes);
std::size_t utf8Length(std::string_view text);
// True when the text has more Arabic-script letters than Latin ones.
bool looksPersian(std::string_view text);
bool containsAny(std::string_view haystack, std::initializer_list<std::string_view> needles);
// Collapses every run of white space (line breaks included) into one blank.
std::string collapseWhitespace(std::string_view text);

} // namespace zelko
