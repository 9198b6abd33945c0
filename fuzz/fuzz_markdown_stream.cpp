// A reply parsed while it streams in must give exactly the blocks a fresh parse of the same text
// gives, after every piece and at the end. The shown text may also lose its end (the cleaner drops a
// repeated paragraph once it is complete): in a piece, what follows U+0002 is shown with that piece
// only and is gone from the next text on.

#include "fuzz_check.h"
#include "input_pieces.h"
#include "widgets/markdown/markdown_dump.h"
#include "widgets/markdown/markdown_incremental_parser.h"
#include "widgets/markdown/markdown_parser.h"

#include <QStringTokenizer>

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
    const auto check = [&parser](const QString &text) {
        parser.update(text);
        const MarkdownParseResult fresh = MarkdownParser::parse(text.toUtf8());
        fuzz::require(sameBlocks(parser.blocks(), fresh.blocks), "streamed equals fresh", [&] {
            return QStringLiteral("text: %1\nstreamed:\n%2\nfresh:\n%3")
                .arg(text, test::dumpBlocks(parser.blocks()), test::dumpBlocks(fresh.blocks));
        });
    };
    const QChar goes(0x02);
    const QString input = QString::fromUtf8(QByteArrayView(data, qsizetype(size)));
    QString kept;
    for (const QStringView piece : QStringTokenizer(input, QChar(fuzz::pieceMarker))) {
        const qsizetype cut = piece.indexOf(goes);
        if (cut < 0) {
            kept += piece;
            check(kept);
            continue;
        }
        kept += piece.first(cut);
        QString shown = kept + piece.sliced(cut + 1).toString();
        check(shown.remove(goes));
    }
    check(kept);
    return 0;
}
