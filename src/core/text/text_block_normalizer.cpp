/*
 * Reduces a text block to a form for comparison: doubled asterisks and underscores and every
 * backtick are removed, and ECMAScript white space is trimmed, with each inner run collapsed to
 * one space. isNormalized() lets text already in that form come back as a view of itself, with
 * storage left untouched.
 */
#include "core/text/text_block_normalizer.h"

#include "core/text/ecma_string.h"

namespace zelko {

bool TextBlockNormalizer::isNormalized(QStringView text)
{
    const qsizetype size = text.size();
    const char16_t *units = text.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = units[i];
        // Letters, digits and most punctuation of any script settle it at once.
        if (c > u' ' && c != u'`' && c != u'*' && c != u'_' && c != u'\u00A0'
            && (c < u'\u1680' || !ecma::isWhiteSpace(c)))
            continue;
        const char16_t next = i + 1 < size ? units[i + 1] : u'\0';
        // A lone '*' or '_' is kept by normalize(), so only a doubled one or a backtick forces the
        // copy.
        if (c == u'`' || (c == u'*' && next == u'*') || (c == u'_' && next == u'_'))
            return false;
        // A space must sit between two other characters; a leading, trailing, doubled or other
        // white space character would change.
        if (ecma::isWhiteSpace(c) && (c != u' ' || i == 0 || i + 1 == size || ecma::isWhiteSpace(next)))
            return false;
    }
    return true;
}

QStringView TextBlockNormalizer::normalize(QStringView text, QString &storage)
{
    if (isNormalized(text))
        return text;
    QString stripped = text.toString();
    if (stripped.contains(u'*'))
        stripped.remove(QStringLiteral("**"));
    if (stripped.contains(u'_'))
        stripped.remove(QStringLiteral("__"));
    stripped.remove(u'`');
    const QStringView trimmed = ecma::trimmed(stripped);
    // The output is never longer than trimmed, so it is written in place and cut to length
    // afterwards. For example, "  **a**\t b " becomes "a b". The returned view points into
    // storage.
    storage.resize(trimmed.size());
    QChar *out = storage.data();
    qsizetype length = 0;
    bool inWhiteSpace = false;
    for (const QChar c : trimmed) {
        const bool white = ecma::isWhiteSpace(c.unicode());
        if (!white)
            out[length++] = c;
        else if (!inWhiteSpace)
            out[length++] = QChar(u' ');
        inWhiteSpace = white;
    }
    storage.truncate(length);
    return ecma::trimmed(storage);
}

} // namespace zelko
