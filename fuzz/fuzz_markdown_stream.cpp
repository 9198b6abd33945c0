// A reply parsed while it streams in must give exactly the blocks a fresh parse of the same text
// gives, after every piece and at the end.

#include "fuzz_check.h"
#include "input_pieces.h"
#include "widgets/markdown/markdown_dump.h"
#include "widgets/markdown/markdown_incremental_parser.h"
#include "widgets/markdown/markdown_parser.h"

#include <cstddef>
#include <cstdint>

using namespace zelko;

namespace {

bool sameBlocks(const std::vector<MarkdownBlockPtr> &streamed, const std::vector<MarkdownBlockPtr> &fresh)
{
    if (streamed.size() != fresh.size())
        return false;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        if (!(*streamed[i] == *fresh[i]))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    MarkdownIncrementalParser parser;
    for (const QString &text : fuzz::growingTexts(QByteArrayView(data, qsizetype(size)))) {
        parser.update(text);
        const MarkdownParseResult fresh = MarkdownParser::parse(text.toUtf8());
        fuzz::require(sameBlocks(parser.blocks(), fresh.blocks), "streamed equals fresh", [&] {
            return QStringLiteral("text: %1\nstreamed:\n%2\nfresh:\n%3")
                .arg(text, test::dumpBlocks(parser.blocks()), test::dumpBlocks(fresh.blocks));
        });
    }
    return 0;
}
