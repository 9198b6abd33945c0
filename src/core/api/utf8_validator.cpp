#include "core/api/utf8_validator.h"

#include <QtGlobal>

#include <cstring>

namespace zelko {

namespace {

constexpr quint64 highBits = 0x8080808080808080ULL;

} // namespace

// Well-formed sequences as Unicode defines them: no overlong forms, no surrogates, nothing past
// U+10FFFF. The bounds of the second byte carry those rules; later bytes are plain continuations.
qsizetype Utf8Validator::validPrefix(QByteArrayView bytes)
{
    if (_failed)
        return 0;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    // Where the character being checked began; a broken character is cut off whole.
    qsizetype characterStart = 0;
    qsizetype i = 0;
    while (i < size) {
        if (_pending == 0) {
            // Runs of plain ASCII, eight bytes at a time.
            while (i + 8 <= size) {
                quint64 word;
                std::memcpy(&word, data + i, sizeof word);
                if (word & highBits)
                    break;
                i += 8;
            }
            if (i >= size)
                break;
            const unsigned char lead = data[i];
            characterStart = i;
            ++i;
            if (lead < 0x80)
                continue;
            _lower = 0x80;
            _upper = 0xBF;
            if (lead >= 0xC2 && lead <= 0xDF) {
                _pending = 1;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                _pending = 2;
                if (lead == 0xE0)
                    _lower = 0xA0;
                else if (lead == 0xED)
                    _upper = 0x9F;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                _pending = 3;
                if (lead == 0xF0)
                    _lower = 0x90;
                else if (lead == 0xF4)
                    _upper = 0x8F;
            } else {
                _failed = true;
                return characterStart;
            }
            continue;
        }
        const unsigned char next = data[i];
        if (next < _lower || next > _upper) {
            _failed = true;
            _pending = 0;
            return characterStart;
        }
        _lower = 0x80;
        _upper = 0xBF;
        --_pending;
        ++i;
    }
    return size;
}

} // namespace zelko
