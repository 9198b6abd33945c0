/*
 * Maps each character of phone-field input to an ASCII digit, shifting the Persian and
 * Arabic-Indic ranges by their offset from their own zero; validation rewrites the input in place
 * or refuses it whole.
 */
#include "screens/auth/mobile_digits_validator.h"

namespace zelko {

namespace {

std::optional<QChar> asciiDigit(QChar character)
{
    const auto code = character.unicode();
    if (code >= u'0' && code <= u'9')
        return character;
    // For example U+06F3 gives u'0' + 3, that is '3'; the same offset arithmetic serves the
    // Arabic-Indic range below.
    if (code >= 0x06F0 && code <= 0x06F9)
        return QChar(u'0' + (code - 0x06F0));
    if (code >= 0x0660 && code <= 0x0669)
        return QChar(u'0' + (code - 0x0660));
    return std::nullopt;
}

} // namespace

std::optional<QString> MobileDigitsValidator::normalized(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const auto character : text) {
        const auto digit = asciiDigit(character);
        // A single character outside the three ranges refuses the whole text; an empty text gives
        // an empty string.
        if (!digit)
            return std::nullopt;
        result.append(*digit);
    }
    return result;
}

QValidator::State MobileDigitsValidator::validate(QString &input, int &position) const
{
    Q_UNUSED(position);
    // Each converted digit keeps its length, so the cursor stays where it was.
    const auto digits = normalized(input);
    if (!digits)
        return Invalid;
    input = *digits;
    return Acceptable;
}

} // namespace zelko
