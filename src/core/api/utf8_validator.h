#pragma once

#include <QByteArrayView>

namespace zelko {

// Checks UTF-8 that arrives in pieces: a character split between two pieces is accepted once it
// completes, and malformed input is found at the character where it starts, so everything before
// it still counts.
class Utf8Validator
{
public:
    // Length of the well-formed start of `bytes`. An unfinished character at the end counts as
    // well-formed so far; the next piece must finish it. After malformed input nothing more is
    // checked and 0 is returned.
    qsizetype validPrefix(QByteArrayView bytes);

    // True when the input seen so far ends inside a character.
    bool endsInsideCharacter() const { return _pending > 0; }

private:
    int _pending = 0; // continuation bytes still expected
    unsigned char _lower = 0x80; // bounds of the next continuation byte
    unsigned char _upper = 0xBF;
    bool _failed = false;
};

} // namespace zelko
