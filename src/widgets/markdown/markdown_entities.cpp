#include "widgets/markdown/markdown_entities.h"

#include <array>
#include <utility>

namespace zelko {

namespace {

// The named entities that appear in chat replies in practice; the full HTML list is two thousand
// names of which replies use a handful.
constexpr std::array<std::pair<const char *, char32_t>, 24> namedEntities { {
    { "amp", U'&' },
    { "lt", U'<' },
    { "gt", U'>' },
    { "quot", U'"' },
    { "apos", U'\'' },
    { "nbsp", U'\u00A0' },
    { "zwnj", U'\u200C' },
    { "zwj", U'\u200D' },
    { "lrm", U'\u200E' },
    { "rlm", U'\u200F' },
    { "copy", U'\u00A9' },
    { "reg", U'\u00AE' },
    { "trade", U'\u2122' },
    { "hellip", U'\u2026' },
    { "mdash", U'\u2014' },
    { "ndash", U'\u2013' },
    { "laquo", U'\u00AB' },
    { "raquo", U'\u00BB' },
    { "times", U'\u00D7' },
    { "divide", U'\u00F7' },
    { "deg", U'\u00B0' },
    { "middot", U'\u00B7' },
    { "bull", U'\u2022' },
    { "larr", U'\u2190' },
} };

QString fromCodePoint(char32_t codePoint)
{
    // NUL, surrogates and values beyond Unicode are replaced, as HTML does.
    if (codePoint == 0 || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        codePoint = 0xFFFD;
    return QString::fromUcs4(&codePoint, 1);
}

} // namespace

QString decodeMarkdownEntity(QByteArrayView entity)
{
    const QString raw = QString::fromUtf8(entity);
    if (entity.size() < 3 || entity.front() != '&' || entity.back() != ';')
        return raw;
    const QByteArrayView body = entity.sliced(1, entity.size() - 2);
    if (body.front() == '#') {
        const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
        const QByteArrayView digits = body.sliced(hex ? 2 : 1);
        if (digits.isEmpty() || digits.size() > 8)
            return raw;
        bool ok = false;
        const uint value = digits.toUInt(&ok, hex ? 16 : 10);
        return ok ? fromCodePoint(value) : raw;
    }
    for (const auto &[name, codePoint] : namedEntities) {
        if (body == QByteArrayView(name))
            return fromCodePoint(codePoint);
    }
    return raw;
}

} // namespace zelko
