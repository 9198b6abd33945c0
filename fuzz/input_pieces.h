#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace zelko::fuzz {

// The fuzzer chooses where a streamed input is cut by placing U+0001 in it: the marker is dropped
// and the text arrives in the pieces between markers. A plain seed is one piece; mutations add and
// move cuts anywhere, inside characters and between CR and LF included.
inline constexpr char pieceMarker = '\x01';

inline QList<QByteArrayView> bytePieces(QByteArrayView input)
{
    QList<QByteArrayView> pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= input.size(); ++i) {
        if (i == input.size() || input[i] == pieceMarker) {
            pieces.append(input.sliced(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

// The text as it grows: after each piece, everything received so far. The last is the whole text.
inline QList<QString> growingTexts(QByteArrayView input)
{
    QList<QString> texts;
    QString text;
    const QString whole = QString::fromUtf8(input);
    for (const QChar character : whole) {
        if (character == QChar(pieceMarker))
            texts.append(text);
        else
            text.append(character);
    }
    texts.append(text);
    return texts;
}

} // namespace zelko::fuzz
