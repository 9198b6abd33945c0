#include "widgets/markdown/markdown_incremental_parser.h"

#include "widgets/markdown/markdown_bare_addresses.h"
#include "widgets/markdown/markdown_parser.h"

#include <algorithm>

namespace zelko {

namespace {

qsizetype lastLineEnd(const QByteArray &utf8)
{
    for (qsizetype i = utf8.size() - 1; i >= 0; --i) {
        if (utf8[i] == '\n' || utf8[i] == '\r')
            return i;
    }
    return -1;
}

} // namespace

qsizetype MarkdownIncrementalParser::update(const QString &text)
{
    if (text == _text && !_blocks.empty())
        return qsizetype(_blocks.size());
    const bool appends
        = !_text.isEmpty() && text.size() > _text.size() && text.startsWith(_text) && !_text.back().isHighSurrogate();
    if (!appends) {
        _text = text;
        _utf8 = text.toUtf8();
        _mayDefineReferences = _utf8.contains("]:");
        _addressStarts = MarkdownBareAddresses::countStarts(_utf8);
        _scanAddresses = _addressStarts > MarkdownBareAddresses::manyStarts;
        return parseFrom(0, 0);
    }
    const qsizetype oldLineEnd = lastLineEnd(_utf8);
    const qsizetype oldSize = _utf8.size();
    const qsizetype scanFrom = std::max<qsizetype>(0, oldSize - 1);
    _utf8 += QStringView(text).sliced(_text.size()).toUtf8();
    _text = text;
    _mayDefineReferences = _mayDefineReferences || _utf8.indexOf("]:", scanFrom) >= 0;
    // Starts that end in the new text may begin up to three bytes back; those that ended before
    // are counted already.
    const qsizetype back = std::max<qsizetype>(0, oldSize - 3);
    const QByteArrayView all(_utf8);
    _addressStarts += MarkdownBareAddresses::countStarts(all.sliced(back))
        - MarkdownBareAddresses::countStarts(all.sliced(back, oldSize - back));
    const bool scanAddresses = _addressStarts > MarkdownBareAddresses::manyStarts;
    qsizetype restartBlock = 0;
    if (scanAddresses != _scanAddresses) {
        _scanAddresses = scanAddresses;
        return parseFrom(0, 0);
    }
    if (!_mayDefineReferences) {
        for (qsizetype i = qsizetype(_restartOffsets.size()) - 1; i >= 0; --i) {
            const qsizetype offset = _restartOffsets[size_t(i)];
            if (offset >= 0 && offset <= oldLineEnd) {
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
