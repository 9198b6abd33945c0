// The JSON readers: the general parser and the fast path for streamed events must agree wherever
// the fast path answers, the two entry points of the general parser must agree on what is JSON,
// and what is read prints back to text that reads as the same value.

#include "core/api/quick_json.h"
#include "core/api/utf8_validator.h"
#include "core/json/json.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>

using namespace zelko;

namespace {

QString printed(const Json &value)
{
    return QString::fromUtf8(toJsonBytes(value));
}

bool isUtf8(QByteArrayView bytes)
{
    Utf8Validator validator;
    return validator.validPrefix(bytes) == bytes.size() && !validator.endsInsideCharacter();
}

// Reads every member the way the models do.
void readMembers(const Json &value)
{
    (void)jsonText(value);
    if (!value.is_object())
        return;
    for (const auto &[key, member] : value.items()) {
        (void)jsonText(value, key);
        (void)jsonTextOr(value, key, QStringLiteral("fallback"));
        (void)jsonIsTrue(value, key);
        (void)jsonIsFalse(value, key);
        (void)jsonObject(value, key);
        (void)jsonArray(value, key);
        (void)toQString(key);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(data, qsizetype(size));
    const Json lenient = parseJsonOrDiscarded(input);
    bool strictFailed = false;
    try {
        const Json strict = parseJson(input);
        fuzz::require(!lenient.is_discarded() && printed(strict) == printed(lenient), "both entry points read alike");
    } catch (const Json::parse_error &) {
        strictFailed = true;
    }
    fuzz::require(strictFailed == lenient.is_discarded(), "both entry points refuse alike");

    if (isUtf8(input)) {
        if (const std::optional<Json> quick
            = parseJsonQuickly(std::string_view(reinterpret_cast<const char *>(data), size))) {
            fuzz::require(!lenient.is_discarded() && printed(*quick) == printed(lenient),
                "the fast path gives the general parser's value",
                [&] { return QStringLiteral("fast: %1\ngeneral: %2").arg(printed(*quick), printed(lenient)); });
        }
    }
    if (lenient.is_discarded())
        return 0;

    const QByteArray text = toJsonBytes(lenient);
    fuzz::require(printed(parseJson(text)) == QString::fromUtf8(text), "printed JSON reads back as itself",
        [&] { return QString::fromUtf8(text); });
    readMembers(lenient);
    return 0;
}
