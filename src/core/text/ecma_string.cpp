#include "core/text/ecma_string.h"

namespace zelko::ecma {

bool isWellFormed(QStringView text) noexcept
{
    // Text without any surrogate, nearly all text, is decided by a loop the compiler can vectorize.
    const char16_t *units = text.utf16();
    const qsizetype size = text.size();
    unsigned surrogates = 0;
    for (qsizetype i = 0; i < size; ++i)
        surrogates |= unsigned((units[i] & 0xF800u) == 0xD800u);
    return surrogates == 0 || text.isValidUtf16();
}

QString toWellFormed(const QString &text)
{
    if (isWellFormed(text))
        return text;
    QString result = text;
    const qsizetype size = result.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = result.at(i);
        if (c.isHighSurrogate() && i + 1 < size && result.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            result[i] = QChar::ReplacementCharacter;
    }
    return result;
}

} // namespace zelko::ecma
