#pragma once

#include <QByteArrayView>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace zelko {

// JSON as the service exchanges it: objects keep their key order (request bodies are sent in a
// fixed order) and integers stay distinct from fractions (the number 7 reads as "7", 7.0 as "7.0").
using Json = nlohmann::ordered_json;

// Copying and printing a value recurse once per level of nesting, so text that nests lists and
// objects deeper than this is not read as JSON: it would exhaust the stack later.
inline constexpr int maxJsonDepth = 512;

// Parses UTF-8 JSON text; throws nlohmann::json::parse_error on anything that is not JSON,
// nesting deeper than maxJsonDepth included.
Json parseJson(QByteArrayView utf8);

// Parses UTF-8 JSON text like parseJson, but gives a discarded value instead of throwing.
Json parseJsonOrDiscarded(QByteArrayView utf8);

// Compact UTF-8 JSON text.
QByteArray toJsonBytes(const Json &value);

// The text form of a value: a string unchanged, booleans as "true"/"false", an integer as its
// decimal digits, a fraction in its shortest round-trip form (an integral fraction keeps ".0"),
// a list or object as compact JSON. Null counts as absent.
std::optional<QString> jsonText(const Json &value);

// The member `key` of `object`, or nullptr when `object` is not an object or lacks the key.
const Json *jsonMember(const Json &object, std::string_view key);

// The text form of `object[key]`; absent when the key is missing or null.
std::optional<QString> jsonText(const Json &object, std::string_view key);

// The text form of `object[key]`, or `fallback` when it is absent.
QString jsonTextOr(const Json &object, std::string_view key, const QString &fallback = {});

// True only when `object[key]` is the boolean true.
bool jsonIsTrue(const Json &object, std::string_view key);

// True only when `object[key]` is the boolean false.
bool jsonIsFalse(const Json &object, std::string_view key);

// `object[key]` when it is an object, else nullptr.
const Json *jsonObject(const Json &object, std::string_view key);

// `object[key]` when it is a list, else nullptr.
const Json *jsonArray(const Json &object, std::string_view key);

// The text of UTF-8 read from a JSON string, every character kept (a leading U+FEFF included).
QString textOfJsonString(const std::string &utf8);

inline std::string toStd(const QString &text)
{
    return text.toStdString();
}
inline QString toQString(const std::string &text)
{
    return textOfJsonString(text);
}

} // namespace zelko
