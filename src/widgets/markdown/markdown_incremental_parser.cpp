#include "widgets/markdown/markdown_incremental_parser.h"

#include "core/text/shared_prefix.h"
#include "widgets/markdown/markdown_bare_addresses.h"
#include "widgets/markdown/markdown_parser.h"

#include <algorithm>

namespace zelko {

namespace {

qsizetype lastLineEnd(QByteArrayView utf8)
{
    for (qsizetype i = utf8.size() - 1; i >= 0; --i) {
        if (utf8[i] == '\n' || utf8[i] == '\r')
            return i;
    }
    return -1;
}

// How many UTF-16 units the two texts share at their start, never ending inside a surrogate pair.
qsizetype sharedStart(QStringView a, QStringView b)
{
    qsizetype shared = sharedPrefixLength(a, b);
    if (shared > 0 && a[shared - 1].isHighSurrogate())
        --shared;
    return shared;
}

} // namespace

qsizetype MarkdownIncrementalParser::update(const QString &text)
{
    if (text == _text && !_blocks.empty())
        return qsizetype(_blocks.size());
    // The old blocks are of use up to where the new text departs from the old one: all of it when
    // the text grew at its end. The cleaner may also change or drop the end of a reply (a repeated
    // paragraph, once it is complete), and then the part before stays.
    const qsizetype shared = _blocks.empty() || _mayDefineReferences ? 0 : sharedStart(_text, text);
    if (shared == 0) {
        _text = text;
        _utf8 = text.toUtf8();
        _mayDefineReferences = _utf8.contains("]:");
        _addressStarts = MarkdownBareAddresses::countStarts(_utf8);
        _scanAddresses = _addressStarts > MarkdownBareAddresses::manyStarts;
        return parseFrom(0, 0);
    }
    // The UTF-8 text is always the conversion of the whole text (a piece never starts inside a
    // surrogate pair), so the shared part's length is measured from the end: what the new text drops
    // of the old one is short, and nothing when the text only grew.
    const qsizetype sharedBytes = _utf8.size() - QStringView(_text).sliced(shared).toUtf8().size();
    const qsizetype sharedLineEnd = lastLineEnd(QByteArrayView(_utf8).first(sharedBytes));
    // Starts that end after the shared part may begin up to three bytes back; those that ended
    // before are counted already.
    const qsizetype back = std::max<qsizetype>(0, sharedBytes - 3);
    _addressStarts -= MarkdownBareAddresses::countStarts(QByteArrayView(_utf8).sliced(back));
    _utf8.truncate(sharedBytes);
    _utf8 += QStringView(text).sliced(shared).toUtf8();
    _text = text;
    _addressStarts += MarkdownBareAddresses::countStarts(QByteArrayView(_utf8).sliced(back));
    _mayDefineReferences = _utf8.indexOf("]:", std::max<qsizetype>(0, sharedBytes - 1)) >= 0;
    const bool scanAddresses = _addressStarts > MarkdownBareAddresses::manyStarts;
    qsizetype restartBlock = 0;
    if (scanAddresses != _scanAddresses) {
        _scanAddresses = scanAddresses;
        return parseFrom(0, 0);
    }
    if (!_mayDefineReferences) {
        for (qsizetype i = qsizetype(_restartOffsets.size()) - 1; i >= 0; --i) {
            const qsizetype offset = _restartOffsets[size_t(i)];
            if (offset >= 0 && offset <= sharedLineEnd) {
                restartBlock = i;
                break;
            }
        }
    }
    const qsizetype byteOffset = restartBlock > 0 ? _restartOffsets[size_t(restartBlock)] : 0;
    return parseFrom(restartBlock, byteOffset);
}

qsizetype MarkdownIncrementalParser::parseFrom(qsizetype blockIndex, qsizetype byteOffset)
{
    _lastParseOffset = byteOffset;
    MarkdownParseResult parsed
        = MarkdownParser::parse(QByteArrayView(_utf8).sliced(byteOffset), byteOffset, _scanAddresses);
    std::vector<MarkdownBlockPtr> previous(_blocks.begin() + blockIndex, _blocks.end());
    _blocks.resize(size_t(blockIndex));
    _restartOffsets.resize(size_t(blockIndex));
    qsizetype firstChanged = -1;
    for (size_t i = 0; i < parsed.blocks.size(); ++i) {
        // An equal block keeps the previous object, so identity tells the view nothing changed.
        const bool same = i < previous.size() && *previous[i] == *parsed.blocks[i];
        if (!same && firstChanged < 0)
            firstChanged = blockIndex + qsizetype(i);
        _blocks.push_back(same ? previous[i] : std::move(parsed.blocks[i]));
        _restartOffsets.push_back(parsed.restartOffsets[i]);
    }
    if (firstChanged < 0)
        firstChanged = blockIndex + qsizetype(std::min(parsed.blocks.size(), previous.size()));
    return firstChanged;
}

} // namespace zelko
