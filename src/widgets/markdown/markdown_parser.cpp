/*
 * Runs md4c over UTF-8 Markdown and builds a tree of MarkdownBlocks from its block, span and text
 * callbacks, which all forward to one TreeBuilder. The builder keeps a stack of open blocks and a
 * stack of open spans, and appends each piece of text to the current inline target as runs
 * carrying the merged styles of every open span. A top-level block waits in _topLevel until the
 * next one opens or take() runs; it then becomes a shared const block paired with a restart
 * offset. Code blocks rebuild their indentation from the source bytes so tabs survive. Bare
 * addresses are found either by md4c or, for texts with many possible starts, by a linear scan.
 */
#include "widgets/markdown/markdown_parser.h"

#include "widgets/markdown/markdown_bare_addresses.h"
#include "widgets/markdown/markdown_entities.h"

#include <md4c.h>

#include <algorithm>
#include <limits>

namespace zelko {

namespace {

// md4c splits an attribute into typed substrings; the offsets list ends with one equal to size,
// which stops the loop, and each piece runs to the next offset. Entities are decoded, null
// characters become U+FFFD, and anything else is read as UTF-8.
QString attributeText(const MD_ATTRIBUTE &attribute)
{
    QString result;
    if (attribute.size == 0 || attribute.substr_offsets == nullptr)
        return result;
    for (int i = 0; attribute.substr_offsets[i] < attribute.size; ++i) {
        const MD_OFFSET begin = attribute.substr_offsets[i];
        const MD_OFFSET end = attribute.substr_offsets[i + 1];
        const QByteArrayView piece(attribute.text + begin, end - begin);
        switch (attribute.substr_types[i]) {
        case MD_TEXT_ENTITY:
            result += decodeMarkdownEntity(piece);
            break;
        case MD_TEXT_NULLCHAR:
            result += QChar(QChar::ReplacementCharacter);
            break;
        default:
            result += QString::fromUtf8(piece);
            break;
        }
    }
    return result;
}

// Any alignment other than left, centre or right maps to the table's default.
MarkdownCellAlignment cellAlignment(MD_ALIGN align)
{
    switch (align) {
    case MD_ALIGN_LEFT:
        return MarkdownCellAlignment::Left;
    case MD_ALIGN_CENTER:
        return MarkdownCellAlignment::Center;
    case MD_ALIGN_RIGHT:
        return MarkdownCellAlignment::Right;
    default:
        return MarkdownCellAlignment::Default;
    }
}

bool hasPrefixThen(QStringView href, QLatin1StringView prefix, QStringView text)
{
    return href.startsWith(prefix) && href.sliced(prefix.size()) == text;
}

bool isAutolink(QStringView text, QStringView href)
{
    return text == href || hasPrefixThen(href, QLatin1StringView("http://"), text)
        || hasPrefixThen(href, QLatin1StringView("mailto:"), text);
}

// Turns the callbacks of md4c into the block tree. Every callback only appends to the tree, so a
// malformed or hostile input can cost time proportional to its size but never corrupt state.
class TreeBuilder
{
public:
    // source is the text md4c reads, used to tell pointers into it from text md4c produces itself;
    // offsetBase shifts restart offsets; scanAddresses turns on the linear address scan.
    TreeBuilder(QByteArrayView source, qsizetype offsetBase, bool scanAddresses)
        : _source(source)
        , _offsetBase(offsetBase)
        , _scanAddresses(scanAddresses)
    { }

    // Meant to be called once, after md_parse: it flushes the last top-level block and moves the
    // result out.
    MarkdownParseResult take()
    {
        flushTopLevel();
        return std::move(_result);
    }

    int enterBlock(MD_BLOCKTYPE type, void *detail)
    {
        // Any block start or end closes an implicit paragraph, so text after a nested block opens
        // a fresh one; a new block also starts a new line for the bare-address rule.
        _implicitParagraph = false;
        _lineStarted = false;
        switch (type) {
        case MD_BLOCK_DOC:
            return 0;
        case MD_BLOCK_QUOTE:
        case MD_BLOCK_UL:
        case MD_BLOCK_OL:
        case MD_BLOCK_LI:
            return enterContainer(type, detail);
        case MD_BLOCK_HR:
            openBlock(MarkdownBlockKind::ThematicBreak);
            return 0;
        case MD_BLOCK_H:
            // Heading levels are clamped to 1..6, and the heading's own content becomes the inline
            // target.
            openBlock(MarkdownBlockKind::Heading).headingLevel
                = std::clamp(int(static_cast<MD_BLOCK_H_DETAIL *>(detail)->level), 1, 6);
            _inline = &_stack.back()->content;
            return 0;
        case MD_BLOCK_CODE: {
            const auto *code = static_cast<MD_BLOCK_CODE_DETAIL *>(detail);
            // Code text collects in the block's code string rather than inline content; resetting
            // _codeLineEnd keeps blank-line indentation from reading positions of an earlier
            // block.
            openBlock(MarkdownBlockKind::Code).info = attributeText(code->info).trimmed();
            _inCode = true;
            _codeLineEnd = -1;
            return 0;
        }
        // An HTML block is kept as a paragraph, so its raw text shows as plain text.
        case MD_BLOCK_HTML:
        case MD_BLOCK_P:
            openBlock(MarkdownBlockKind::Paragraph);
            _inline = &_stack.back()->content;
            return 0;
        case MD_BLOCK_TABLE:
            openBlock(MarkdownBlockKind::Table);
            return 0;
        case MD_BLOCK_TR:
            // A row is added only when a table is the innermost open block; the head and body
            // groups are never pushed, so the table stays on top.
            if (MarkdownBlock *table = currentTable())
                table->rows.append(MarkdownTableRow {});
            return 0;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            enterCell(type == MD_BLOCK_TH, static_cast<MD_BLOCK_TD_DETAIL *>(detail)->align);
            return 0;
        default:
            return 0;
        }
    }

    int leaveBlock(MD_BLOCKTYPE type)
    {
        _implicitParagraph = false;
        // Inline spans live inside one block, but md4c leaves some open after certain bare
        // addresses; carried on, they would restyle (or turn into links) every later block.
        _spans.clear();
        switch (type) {
        case MD_BLOCK_DOC:
        case MD_BLOCK_THEAD:
        case MD_BLOCK_TBODY:
        case MD_BLOCK_TR:
            return 0;
        // Cells were never pushed on the stack, so leaving one only clears the inline target.
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            _inline = nullptr;
            _inHeaderCell = false;
            return 0;
        case MD_BLOCK_QUOTE:
        case MD_BLOCK_UL:
        case MD_BLOCK_OL:
        case MD_BLOCK_LI:
            // A container skipped for depth was never pushed; counting it off here keeps the pops
            // matched to the pushes.
            if (_ignoredContainers > 0) {
                --_ignoredContainers;
                return 0;
            }
            closeBlock();
            return 0;
        case MD_BLOCK_CODE:
            _inCode = false;
            _codeIndent = 0;
            // A trailing newline left by the last code line is dropped so the block does not end
            // in an empty line.
            if (!_stack.empty() && _stack.back()->code.endsWith(QLatin1Char('\n')))
                _stack.back()->code.chop(1);
            closeBlock();
            return 0;
        // Paragraphs, headings, rules and tables close here, and their inline target goes with
        // them.
        default:
            _inline = nullptr;
            closeBlock();
            return 0;
        }
    }

    int enterSpan(MD_SPANTYPE type, void *detail)
    {
        // Every span is pushed, including kinds that add no style, so each leaveSpan pops its own
        // entry.
        Span span;
        switch (type) {
        case MD_SPAN_EM:
            span.style = MarkdownInlineStyle::Italic;
            break;
        case MD_SPAN_STRONG:
            span.style = MarkdownInlineStyle::Bold;
            break;
        case MD_SPAN_DEL:
            span.style = MarkdownInlineStyle::Strike;
            break;
        case MD_SPAN_CODE:
            span.style = MarkdownInlineStyle::Code;
            break;
        case MD_SPAN_A:
            span.style = MarkdownInlineStyle::Link;
            span.href = attributeText(static_cast<MD_SPAN_A_DETAIL *>(detail)->href);
            break;
        case MD_SPAN_IMG:
            // Images are not fetched inside replies; the alternative text links to the picture.
            span.style = MarkdownInlineStyle::Link;
            span.href = attributeText(static_cast<MD_SPAN_IMG_DETAIL *>(detail)->src);
            break;
        default:
            break;
        }
        // With no inline target (the text of a tight item or a quote) textStart stays -1, and
        // leaveSpan will not mark the link.
        if (_inline != nullptr)
            span.textStart = _inline->text.size();
        _spans.push_back(std::move(span));
        return 0;
    }

    int leaveSpan(MD_SPANTYPE type)
    {
        // The innermost span is popped whatever type is named; an empty stack, left after
        // leaveBlock cleared it, is ignored.
        if (_spans.empty())
            return 0;
        const Span span = std::move(_spans.back());
        _spans.pop_back();
        if (type == MD_SPAN_A && _inline != nullptr && span.textStart >= 0)
            markAutolink(*_inline, span);
        return 0;
    }

    int text(MD_TEXTTYPE type, const MD_CHAR *data, MD_SIZE size)
    {
        // The first text of a top-level block may fix its restart offset before anything else
        // happens.
        noteFirstText(data);
        const QByteArrayView bytes(data, size);
        if (_inCode) {
            appendCode(data, bytes);
            return 0;
        }
        MarkdownInlineText *target = inlineTarget();
        if (target == nullptr)
            return 0;
        switch (type) {
        // A hard break keeps a newline and a soft break becomes a space; both mark the next text
        // as the start of a line.
        case MD_TEXT_BR:
            append(*target, QStringLiteral("\n"));
            _lineStarted = false;
            return 0;
        case MD_TEXT_SOFTBR:
            append(*target, QStringLiteral(" "));
            _lineStarted = false;
            return 0;
        case MD_TEXT_NULLCHAR:
            append(*target, QString(QChar(QChar::ReplacementCharacter)));
            break;
        case MD_TEXT_ENTITY:
            append(*target, decodeMarkdownEntity(bytes));
            break;
        case MD_TEXT_NORMAL:
            // Only text lying in the source can be scanned, since the scan looks at the byte
            // before it; text inside a link is left alone so no link is nested in another.
            if (_scanAddresses && inSource(data) && !inLink()) {
                appendFindingAddresses(*target, bytes, data);
                break;
            }
            append(*target, QString::fromUtf8(bytes));
            break;
        default:
            append(*target, QString::fromUtf8(bytes));
            break;
        }
        _lineStarted = true;
        return 0;
    }

private:
    // An open inline span: its style flags, its target for links and images, and where its text
    // began in the inline target (-1 when unknown).
    struct Span
    {
        MarkdownInlineStyles style;
        QString href;
        qsizetype textStart = -1;
    };

    // Text md4c produces itself, such as the spaces of expanded code indentation, points elsewhere
    // and has no source position.
    bool inSource(const MD_CHAR *data) const
    {
        return data >= _source.data() && data < _source.data() + _source.size();
    }

    bool inLink() const
    {
        return std::any_of(_spans.begin(), _spans.end(),
            [](const Span &span) { return span.style.testFlag(MarkdownInlineStyle::Link); });
    }

    // Bare addresses become links here when md4c does not look for them.
    void appendFindingAddresses(MarkdownInlineText &target, QByteArrayView bytes, const MD_CHAR *data)
    {
        // The character before the text decides whether an address may begin at its front: at a
        // line start or the very start of the source it counts as a newline.
        const char before = !_lineStarted || data == _source.data() ? '\n' : data[-1];
        qsizetype plain = 0;
        for (const MarkdownBareAddress &address : MarkdownBareAddresses::find(bytes, before)) {
            // Text between addresses keeps the surrounding styles; each address is appended with a
            // link span pushed just for it, so its run carries the link style and href.
            append(target, QString::fromUtf8(bytes.sliced(plain, address.start - plain)));
            const QString text = QString::fromUtf8(bytes.sliced(address.start, address.end - address.start));
            Span link;
            link.style = MarkdownInlineStyle::Link;
            link.href = address.www ? QStringLiteral("http://") + text : text;
            link.textStart = target.text.size();
            _spans.push_back(link);
            append(target, text);
            _spans.pop_back();
            // As for the addresses md4c finds, which are known by their span only in a block's
            // own text (not in the text of a tight list item).
            if (_inline != nullptr)
                markAutolink(target, link);
            // plain moves past the address, so the next slice, or the tail after the loop, starts
            // there.
            plain = address.end;
        }
        append(target, QString::fromUtf8(bytes.sliced(plain)));
    }

    // md4c hands the indentation of each code line over as spaces of its own, with tabs expanded;
    // copied code must keep its tabs (Go, makefiles), so indentation is taken from the source.
    void appendCode(const MD_CHAR *data, QByteArrayView bytes)
    {
        if (_stack.empty())
            return;
        QString &code = _stack.back()->code;
        // Indentation arrives as separate text of spaces outside the source; only its width is
        // counted, and it is written when the line's first real text arrives.
        const bool indentation = !inSource(data) && !bytes.isEmpty() && bytes.front() == ' ';
        if (indentation) {
            _codeIndent += bytes.size();
            return;
        }
        if (_codeIndent > 0) {
            code += pendingIndentation(data, bytes);
            _codeIndent = 0;
        }
        code += QString::fromUtf8(bytes);
        // Where this text ended is kept so that a following whitespace-only line can be located
        // after it.
        if (inSource(data))
            _codeLineEnd = data - _source.data() + bytes.size();
    }

    // Text from the source takes the columns just before it. A lone newline outside the source is
    // a whitespace-only line, found as the next line after the last code text with its leading
    // blanks skipped. In any other case, or with no known position, plain spaces of the counted
    // width are written.
    QString pendingIndentation(const MD_CHAR *data, QByteArrayView bytes)
    {
        if (inSource(data))
            return sourceIndentation(data - _source.data(), _codeIndent);
        // A line of whitespace only: it follows the line the last code text came from.
        const qsizetype lineBreak = _codeLineEnd >= 0 ? _source.indexOf('\n', _codeLineEnd) : -1;
        if (bytes != QByteArrayView("\n") || lineBreak < 0)
            return QString(_codeIndent, QLatin1Char(' '));
        qsizetype end = lineBreak + 1;
        while (end < _source.size() && (_source[end] == ' ' || _source[end] == '\t'))
            ++end;
        // Moving _codeLineEnd on lets several whitespace-only lines in a row each find their own
        // line.
        _codeLineEnd = end;
        return sourceIndentation(end, _codeIndent);
    }

    // The source characters that make up the last columns of whitespace before a position.
    QString sourceIndentation(qsizetype contentStart, qsizetype columns) const
    {
        constexpr qsizetype tabStop = 4;
        const qsizetype lineStart = startOfLine(contentStart);
        qsizetype total = 0;
        for (qsizetype i = lineStart; i < contentStart; ++i)
            total = _source[i] == '\t' ? total + tabStop - total % tabStop : total + 1;
        const qsizetype first = total - columns;
        QString result;
        qsizetype column = 0;
        for (qsizetype i = lineStart; i < contentStart; ++i) {
            const char c = _source[i];
            const qsizetype next = c == '\t' ? column + tabStop - column % tabStop : column + 1;
            if (next > first) {
                if ((c == ' ' || c == '\t') && column >= first)
                    result += QLatin1Char(c);
                else
                    result += QString(next - std::max(column, first), QLatin1Char(' '));
            }
            column = next;
        }
        return result;
    }

    // A new block goes under the innermost open block, or at top level. Only the innermost block's
    // child list grows, while the stack points at it and its ancestors, so those pointers stay
    // valid. Opening a top-level block first flushes the previous one, so _topLevel holds at most
    // one block, and resets the restart bookkeeping.
    MarkdownBlock &openBlock(MarkdownBlockKind kind)
    {
        std::vector<MarkdownBlock> &siblings = _stack.empty() ? _topLevel : _stack.back()->children;
        if (_stack.empty()) {
            flushTopLevel();
            _topKind = kind;
            _topFirstTextSeen = false;
            _topRestart = -1;
        }
        siblings.push_back(MarkdownBlock {});
        siblings.back().kind = kind;
        _stack.push_back(&siblings.back());
        return siblings.back();
    }

    void closeBlock()
    {
        if (!_stack.empty())
            _stack.pop_back();
    }

    int enterContainer(MD_BLOCKTYPE type, void *detail)
    {
        // Once a container is skipped, every container inside it is skipped too;
        // _ignoredContainers counts them for leaveBlock.
        const bool isList = type == MD_BLOCK_UL || type == MD_BLOCK_OL;
        // A list is only kept when its items fit under the cap as well, so a kept list never ends
        // up holding anything but items.
        const int needed = isList ? 2 : 1;
        // With the cap at 12 and 11 blocks open, a quote still fits, but a list does not, since
        // its items would need a thirteenth level.
        if (_ignoredContainers > 0 || int(_stack.size()) + needed > MarkdownParser::maxContainerDepth) {
            ++_ignoredContainers;
            return 0;
        }
        switch (type) {
        case MD_BLOCK_QUOTE:
            openBlock(MarkdownBlockKind::Quote);
            break;
        case MD_BLOCK_UL:
            openBlock(MarkdownBlockKind::BulletList).tight = static_cast<MD_BLOCK_UL_DETAIL *>(detail)->is_tight != 0;
            break;
        case MD_BLOCK_OL: {
            const auto *list = static_cast<MD_BLOCK_OL_DETAIL *>(detail);
            MarkdownBlock &block = openBlock(MarkdownBlockKind::OrderedList);
            block.tight = list->is_tight != 0;
            // The start number is capped at 999999999 so it fits an int.
            block.listStart = int(std::min<unsigned>(list->start, 999999999U));
            break;
        }
        default: {
            const auto *item = static_cast<MD_BLOCK_LI_DETAIL *>(detail);
            MarkdownBlock &block = openBlock(MarkdownBlockKind::ListItem);
            if (item->is_task != 0)
                block.task = item->task_mark == ' ' ? MarkdownTaskState::Open : MarkdownTaskState::Done;
            break;
        }
        }
        return 0;
    }

    MarkdownBlock *currentTable() const
    {
        return !_stack.empty() && _stack.back()->kind == MarkdownBlockKind::Table ? _stack.back() : nullptr;
    }

    // Cells outside a table, or before any row, are dropped. Alignments come from the first row
    // only, one per cell, and each cell is the inline target until it closes.
    void enterCell(bool header, MD_ALIGN align)
    {
        MarkdownBlock *table = currentTable();
        if (table == nullptr || table->rows.isEmpty())
            return;
        if (table->rows.size() == 1)
            table->alignments.append(cellAlignment(align));
        table->rows.back().cells.append(MarkdownInlineText {});
        _inline = &table->rows.back().cells.back();
        _inHeaderCell = header;
    }

    // Tight list items carry their text without a paragraph (and so do the items flattened into
    // a quote under the depth cap); it becomes one here so containers hold blocks only.
    MarkdownInlineText *inlineTarget()
    {
        if (_inline != nullptr)
            return _inline;
        if (_stack.empty()
            || (_stack.back()->kind != MarkdownBlockKind::ListItem && _stack.back()->kind != MarkdownBlockKind::Quote))
            return nullptr;
        MarkdownBlock &item = *_stack.back();
        if (!_implicitParagraph || item.children.empty()) {
            item.children.push_back(MarkdownBlock {});
            _implicitParagraph = true;
        }
        return &item.children.back().content;
    }

    // The styles of all open spans are merged, and the innermost link's href wins. A piece with
    // the same styles and href as the last run extends it, so the runs stay contiguous and cover
    // the whole text; "a" then "b", both bold, make one run of length 2.
    void append(MarkdownInlineText &target, const QString &piece)
    {
        if (piece.isEmpty())
            return;
        MarkdownInlineStyles styles;
        const QString *href = nullptr;
        for (const Span &span : _spans) {
            styles |= span.style;
            if (span.style.testFlag(MarkdownInlineStyle::Link))
                href = &span.href;
        }
        const QString hrefText = href != nullptr ? *href : QString();
        if (!target.runs.isEmpty() && target.runs.back().styles == styles && target.runs.back().href == hrefText) {
            target.runs.back().length += piece.size();
        } else {
            target.runs.append(MarkdownRun { target.text.size(), piece.size(), styles, hrefText });
        }
        target.text += piece;
    }

    // Checks the text appended since the link opened; when that text is the address itself, the
    // link also gets the Url style.
    void markAutolink(MarkdownInlineText &target, const Span &span)
    {
        const QStringView linkText = QStringView(target.text).mid(span.textStart);
        if (linkText.isEmpty() || !isAutolink(linkText, span.href))
            return;
        // Runs only ever grow at the end, so the link's runs are the last ones: walking back to
        // its start keeps a paragraph of many addresses linear.
        for (auto run = target.runs.rbegin(); run != target.runs.rend() && run->start >= span.textStart; ++run)
            run->styles |= MarkdownInlineStyle::Url;
    }

    // Records where the current top-level block starts when its first text proves it (see
    // MarkdownParseResult::restartOffsets).
    void noteFirstText(const MD_CHAR *data)
    {
        // Only the first text of each top-level block counts, and text before any block is
        // ignored.
        if (_topFirstTextSeen || _topLevel.empty())
            return;
        _topFirstTextSeen = true;
        // Only paragraphs, headings and tables reached through a header cell can be restart
        // points; other kinds, and text outside the source, keep -1.
        const bool candidate = _topKind == MarkdownBlockKind::Paragraph || _topKind == MarkdownBlockKind::Heading
            || (_topKind == MarkdownBlockKind::Table && _inHeaderCell);
        if (!candidate || !inSource(data))
            return;
        const qsizetype lineStart = startOfLine(data - _source.data());
        // md4c can leave a line indented four columns or more out of code (after an empty list
        // item); parsed again from that line, it would be code.
        if (isIndentedAsCode(lineStart))
            return;
        // An ATX heading line starts a block wherever it stands; a paragraph or table needs a
        // blank line above it so it cannot continue the block before.
        if (_topKind == MarkdownBlockKind::Heading && isAtxHeadingLine(lineStart))
            _topRestart = lineStart;
        else if (previousLineIsBlank(lineStart))
            _topRestart = lineStart;
    }

    // Steps back to just after the nearest CR or LF, or to 0.
    qsizetype startOfLine(qsizetype position) const
    {
        while (position > 0 && _source[position - 1] != '\n' && _source[position - 1] != '\r')
            --position;
        return position;
    }

    // Skips the CR LF or single break that ends the previous line, then reads that line backwards:
    // it is blank when only spaces and tabs lie before its start. The first line counts as
    // following a blank one.
    bool previousLineIsBlank(qsizetype lineStart) const
    {
        if (lineStart == 0)
            return true;
        qsizetype position = lineStart - 1;
        if (_source[position] == '\n' && position > 0 && _source[position - 1] == '\r')
            --position;
        while (position > 0) {
            const char c = _source[position - 1];
            if (c == '\n' || c == '\r')
                return true;
            if (c != ' ' && c != '\t')
                return false;
            --position;
        }
        return true;
    }

    // Counts leading columns with tab stops of 4 and stops at 4; two spaces then a tab reach
    // column 4, so such a line would parse as code.
    bool isIndentedAsCode(qsizetype lineStart) const
    {
        constexpr qsizetype codeIndent = 4;
        qsizetype columns = 0;
        for (qsizetype i = lineStart; i < _source.size() && columns < codeIndent; ++i) {
            if (_source[i] == ' ')
                ++columns;
            else if (_source[i] == '\t')
                columns += codeIndent - columns % codeIndent;
            else
                break;
        }
        return columns >= codeIndent;
    }

    // True for up to three leading spaces followed by '#'.
    bool isAtxHeadingLine(qsizetype lineStart) const
    {
        qsizetype position = lineStart;
        while (position < _source.size() && position - lineStart < 3 && _source[position] == ' ')
            ++position;
        return position < _source.size() && _source[position] == '#';
    }

    // Each block becomes a shared const block, with its restart offset shifted by offsetBase or
    // -1, so restartOffsets always has one entry per block.
    void flushTopLevel()
    {
        for (MarkdownBlock &block : _topLevel) {
            _result.blocks.push_back(std::make_shared<const MarkdownBlock>(std::move(block)));
            _result.restartOffsets.push_back(_topRestart >= 0 ? _topRestart + _offsetBase : -1);
        }
        _topLevel.clear();
    }

    QByteArrayView _source;
    qsizetype _offsetBase = 0;
    bool _scanAddresses = false;
    // Text of the current line was seen (a bare address must start a line or follow a space).
    bool _lineStarted = false;
    MarkdownParseResult _result;
    // The open top-level block lives here until the next one starts.
    std::vector<MarkdownBlock> _topLevel;
    // Open blocks, innermost last; table cells are never on it.
    std::vector<MarkdownBlock *> _stack;
    std::vector<Span> _spans;
    // Where inline text goes: a paragraph's or heading's content, or a table cell; null elsewhere.
    MarkdownInlineText *_inline = nullptr;
    // Containers skipped for depth that have not been left yet.
    int _ignoredContainers = 0;
    bool _inCode = false;
    // Width in columns of the indentation reported for the current code line that has not been
    // written yet.
    qsizetype _codeIndent = 0;
    // Where the last code text taken from the source ended.
    qsizetype _codeLineEnd = -1;
    bool _inHeaderCell = false;
    bool _implicitParagraph = false;
    MarkdownBlockKind _topKind = MarkdownBlockKind::Paragraph;
    bool _topFirstTextSeen = false;
    // Restart offset of the current top-level block within source, or -1.
    qsizetype _topRestart = -1;
};

// md4c passes the builder back as its user data; each callback forwards to it and returns 0, which
// lets parsing go on.
int onEnterBlock(MD_BLOCKTYPE type, void *detail, void *builder)
{
    return static_cast<TreeBuilder *>(builder)->enterBlock(type, detail);
}

int onLeaveBlock(MD_BLOCKTYPE type, void *, void *builder)
{
    return static_cast<TreeBuilder *>(builder)->leaveBlock(type);
}

int onEnterSpan(MD_SPANTYPE type, void *detail, void *builder)
{
    return static_cast<TreeBuilder *>(builder)->enterSpan(type, detail);
}

int onLeaveSpan(MD_SPANTYPE type, void *, void *builder)
{
    return static_cast<TreeBuilder *>(builder)->leaveSpan(type);
}

int onText(MD_TEXTTYPE type, const MD_CHAR *text, MD_SIZE size, void *builder)
{
    return static_cast<TreeBuilder *>(builder)->text(type, text, size);
}

} // namespace

MarkdownParseResult MarkdownParser::parse(QByteArrayView utf8, qsizetype offsetBase)
{
    // The address scan is chosen from how many possible address starts the whole input holds.
    return parse(utf8, offsetBase, MarkdownBareAddresses::countStarts(utf8) > MarkdownBareAddresses::manyStarts);
}

MarkdownParseResult MarkdownParser::parse(QByteArrayView utf8, qsizetype offsetBase, bool linearScan)
{
    // md4c takes sizes as MD_SIZE, so any input longer than that can express is cut to that length
    // before parsing.
    const QByteArrayView source = utf8.first(std::min<qsizetype>(utf8.size(), std::numeric_limits<MD_SIZE>::max()));
    TreeBuilder builder(source, offsetBase, linearScan);
    MD_PARSER parser {};
    // GitHub dialect without raw HTML; the linear scan turns off only md4c's permissive URL and
    // www autolinks.
    parser.flags = MD_DIALECT_GITHUB | MD_FLAG_NOHTML;
    if (linearScan)
        parser.flags &= ~unsigned(MD_FLAG_PERMISSIVEURLAUTOLINKS | MD_FLAG_PERMISSIVEWWWAUTOLINKS);
    parser.enter_block = onEnterBlock;
    parser.leave_block = onLeaveBlock;
    parser.enter_span = onEnterSpan;
    parser.leave_span = onLeaveSpan;
    parser.text = onText;
    // The callbacks fill the builder during md_parse; take() then flushes the last top-level
    // block.
    md_parse(source.data(), MD_SIZE(source.size()), &parser, &builder);
    return builder.take();
}

} // namespace zelko
