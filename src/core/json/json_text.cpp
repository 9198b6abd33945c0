#include "core/json/json.h"

#include <QStringDecoder>

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace zelko {

namespace {

// Shortest round-trip text of a double, laid out the way ECMAScript prints numbers, with ".0"
// kept on integral values so a fraction in the reply never reads as a whole number.
QString fractionText(double value)
{
    if (!std::isfinite(value))
        return value != value ? QStringLiteral("NaN")
                              : (value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    std::array<char, 64> buffer {};
    const auto result
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    std::string scientific(buffer.data(), result.ptr);

    std::string sign;
    if (scientific.front() == '-') {
        sign = "-";
        scientific.erase(0, 1);
    }
    const auto ePos = scientific.find('e');
    std::string digits = scientific.substr(0, ePos);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::stoi(scientific.substr(ePos + 1));
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1; // position of the decimal point relative to the digits

    std::string out;
    if (k <= n && n <= 21) {
        out = digits + std::string(static_cast<size_t>(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        out = digits.substr(0, static_cast<size_t>(n)) + "." + digits.substr(static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        out = "0." + std::string(static_cast<size_t>(-n), '0') + digits;
    } else {
        out = digits.substr(0, 1);
        if (k > 1)
            out += "." + digits.substr(1);
        out += (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(sign + out);
}

// Whether lists and objects nest deeper than maxJsonDepth, counting brackets outside strings.
// Exact for JSON text; anything else is rejected by the parser whatever this answers.
bool nestsTooDeep(QByteArrayView utf8)
{
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxJsonDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

QString textOfJsonString(const std::string &utf8)
{
    // QString::fromUtf8 skips a byte order mark at the start; in a value it is text and stays.
    if (!utf8.starts_with("\xEF\xBB\xBF"))
        return QString::fromStdString(utf8);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

Json parseJson(QByteArrayView utf8)
{
    if (nestsTooDeep(utf8))
        throw Json::parse_error::create(101, 0, "lists and objects nest too deeply", nullptr);
    try {
        return Json::parse(utf8.begin(), utf8.end());
    } catch (const Json::out_of_range &overflow) {
        // A number beyond the range of a double (1e400) is text the client cannot hold; the
        // library reports it as another kind of error, which callers waiting for a parse error
        // would let through.
        throw Json::parse_error::create(101, 0, overflow.what(), nullptr);
    }
}

Json parseJsonOrDiscarded(QByteArrayView utf8)
{
    if (nestsTooDeep(utf8))
        return Json(Json::value_t::discarded);
    return Json::parse(utf8.begin(), utf8.end(), nullptr, false);
}

QByteArray toJsonBytes(const Json &value)
{
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<QString> jsonText(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return std::nullopt;
    case Json::value_t::string:
        return textOfJsonString(value.get_ref<const std::string &>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
        return QString::number(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return fractionText(value.get<double>());
    case Json::value_t::object:
    case Json::value_t::array:
    case Json::value_t::binary:
        return QString::fromUtf8(toJsonBytes(value));
    }
    return std::nullopt;
}

const Json *jsonMember(const Json &object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<QString> jsonText(const Json &object, std::string_view key)
{
    const Json *member = jsonMember(object, key);
    return member ? jsonText(*member) : std::nullopt;
}

QString jsonTextOr(const Json &object, std::string_view key, const QString &fallback)
{
    return jsonText(object, key).value_or(fallback);
}

bool jsonIsTrue(const Json &object, std::string_view key)
{
    const Json *member = jsonMember(object, key);
    return member && member->is_boolean() && member->get<bool>();
}

bool jsonIsFalse(const Json &object, std::string_view key)
{
    const Json *member = jsonMember(object, key);
    return member && member->is_boolean() && !member->get<bool>();
}

const Json *jsonObject(const Json &object, std::string_view key)
{
    const Json *member = jsonMember(object, key);
    return member && member->is_object() ? member : nullptr;
}

const Json *jsonArray(const Json &object, std::string_view key)
{
    const Json *member = jsonMember(object, key);
    return member && member->is_array() ? member : nullptr;
}

} // namespace zelko
