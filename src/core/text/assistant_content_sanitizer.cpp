#include "core/text/assistant_content_sanitizer.h"

#include "core/text/ecma_lower_case.h"
#include "core/text/ecma_regex.h"
#include "core/text/ecma_string.h"
#include "core/text/generated_image_content.h"
#include "core/text/markdown_line_scanner.h"
#include "core/text/meta_reasoning_screen.h"
#include "core/text/text_block_normalizer.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

namespace zelko {

namespace {

using Screen = MetaReasoningScreen;

const EcmaRegex &_closedThoughtBlock()
{
    static const EcmaRegex regex(uR"(<(?:thought|think)\b[^>]*>[\s\S]*?</(?:thought|think)>)", EcmaRegex::IgnoreCase);
    return regex;
}

const EcmaRegex &_closingThoughtTag()
{
    static const EcmaRegex regex(uR"(</(?:thought|think)>)", EcmaRegex::IgnoreCase);
    return regex;
}

const EcmaRegex &_thoughtMarker()
{
    static const EcmaRegex regex(uR"((?:^|[\s>])(?:[a-z]{0,3})?(?:thought|think)>)", EcmaRegex::IgnoreCase);
    return regex;
}

const EcmaRegex &_thoughtLabel()
{
    static const EcmaRegex regex(uR"((?:^|[\s>])(?:[a-z]{0,3})?(?:thought|think)\s*:\s*)", EcmaRegex::IgnoreCase);
    return regex;
}

const EcmaRegex &_leadingThoughtMarker()
{
    static const EcmaRegex regex(uR"(^thought>\s*)", EcmaRegex::IgnoreCase);
    return regex;
}

const EcmaRegex &_openThoughtTag()
{
    static const EcmaRegex regex(uR"(<(?:thought|think)\b[^>]*>)", EcmaRegex::IgnoreCase);
    return regex;
}

const EcmaRegex &_partialThoughtTag()
{
    static const EcmaRegex regex(
        uR"(^</?(?:t|th|thi|thin|think|tho|thou|thoug|though|thought)\b)", EcmaRegex::IgnoreCase);
    return regex;
}

const EcmaRegex &_trailingThoughtWord()
{
    static const EcmaRegex regex(
        uR"((?:^|[\s>])(?:t|th|thi|thin|think|tho|thou|thoug|though|thought)$)", EcmaRegex::IgnoreCase);
    return regex;
}

const std::array<EcmaRegex, 6> &_metaLinePatterns()
{
    static const std::array<EcmaRegex, 6> patterns {
        EcmaRegex(
            uR"(^(?:\*\s*)?(?:drafting|reviewing constraints|final polish|self-correction))", EcmaRegex::IgnoreCase),
        EcmaRegex(uR"(^(?:language|identity|formatting|thought limit)\s*:)", EcmaRegex::IgnoreCase),
        EcmaRegex(uR"(^(?:start with a polite|list the \d+|end politely))", EcmaRegex::IgnoreCase),
        EcmaRegex(uR"(language mirroring)", EcmaRegex::IgnoreCase),
        EcmaRegex(uR"(thought block)", EcmaRegex::IgnoreCase),
        EcmaRegex(uR"(^zelko ai$)", EcmaRegex::IgnoreCase),
    };
    return patterns;
}

const std::array<EcmaRegex, 6> &_metaBlockPatterns()
{
    static const std::array<EcmaRegex, 6> patterns {
        EcmaRegex(
            uR"((?:^|\s)(?:من باید|من بایستی|باید دقیقا|بنابراین پاسخ(?: من)?|این پاسخ|لازم است|نباید|طبق دستورالعمل|بر اساس دستورالعمل))"),
        EcmaRegex(uR"((?:^|\s)(?:کاربر|user|دستورالعمل|instruction|system prompt|latest user message))",
            EcmaRegex::IgnoreCase),
        EcmaRegex(
            uR"((?:^|\s)(?:عبارت مشخص شده|same language|name|identity|introduce myself|زبان فارسی|نام من|هیچ توضیح اضافی))",
            EcmaRegex::IgnoreCase),
        EcmaRegex(
            uR"((?:^|\s)(?:reviewing constraints|final polish|self-correction|drafting|thought limit|language mirroring|thought block))",
            EcmaRegex::IgnoreCase),
        EcmaRegex(uR"((?:^|\s)(?:start with a polite|list the \d+|end politely|formatting:\s*markdown))",
            EcmaRegex::IgnoreCase),
        EcmaRegex(uR"((?:^|\s)(?:language:\s*(?:persian|english)|identity:\s*zelko|thought limit:\s*<))",
            EcmaRegex::IgnoreCase),
    };
    return patterns;
}

// The first two vocabularies without their everyday words: «کاربر» (the user) and «لازم است» (it is
// necessary) are how ordinary Persian prose speaks of the product's user, so the two of them alone
// do not make a sentence a plan.
const EcmaRegex &plannedObligation()
{
    static const EcmaRegex regex(
        uR"((?:^|\s)(?:من باید|من بایستی|باید دقیقا|بنابراین پاسخ(?: من)?|این پاسخ|نباید|طبق دستورالعمل|بر اساس دستورالعمل))");
    return regex;
}

const EcmaRegex &plannedAddressee()
{
    static const EcmaRegex regex(
        uR"((?:^|\s)(?:user|دستورالعمل|instruction|system prompt|latest user message))", EcmaRegex::IgnoreCase);
    return regex;
}

// Search aids, not rules: each finds a part that every match of the rule it serves contains, so
// the rule itself is tried only next to those parts instead of at every position of a long reply.
const EcmaRegex &openingTagStart()
{
    static const EcmaRegex regex(uR"(<(?:thought|think))", EcmaRegex::IgnoreCase);
    return regex;
}

const EcmaRegex &thoughtMarkerCore()
{
    static const EcmaRegex regex(uR"((?:thought|think)>)", EcmaRegex::IgnoreCase);
    return regex;
}

const EcmaRegex &thoughtLabelCore()
{
    static const EcmaRegex regex(uR"((?:thought|think)\s*:)", EcmaRegex::IgnoreCase);
    return regex;
}

// The text a stage works on, with its subject for the patterns. Most steps find nothing and hand
// the text back unchanged, so the subject is checked again only after a step has changed the text.
class WorkingText
{
public:
    explicit WorkingText(QString text)
        : _text(std::move(text))
    { }

    const QString &text() const { return _text; }

    const EcmaRegex::Subject &subject()
    {
        if (!_subject)
            _subject.emplace(_text);
        return *_subject;
    }

    void set(QString text)
    {
        if (text.constData() == _text.constData() && text.size() == _text.size())
            return;
        _subject.reset();
        _text = std::move(text);
    }

    void remove(qsizetype position, qsizetype length)
    {
        _subject.reset();
        _text.remove(position, length);
    }

    void truncate(qsizetype length)
    {
        _subject.reset();
        _text.truncate(length);
    }

private:
    QString _text;
    std::optional<EcmaRegex::Subject> _subject;
};

// A match of `rule` always holds a match of `core` that starts at most `lead` characters after
// the match itself starts (the boundary character and up to three letters before the word), so
// the leftmost matches of `rule` are found by trying it only at the positions from `lead`
// characters before each match of `core` up to that match.
QString replaceNearCore(
    WorkingText &working, const EcmaRegex &rule, const EcmaRegex &core, qsizetype lead, QStringView replacement)
{
    const QString &text = working.text();
    const EcmaRegex::Subject &subject = working.subject();
    QString out;
    qsizetype copied = 0;
    qsizetype searchFrom = 0;
    while (const auto found = core.match(subject, searchFrom)) {
        const qsizetype at = found->start;
        for (qsizetype start = std::max(at - lead, copied); start <= at; ++start) {
            if (const auto m = rule.matchAt(subject, start)) {
                if (out.isNull())
                    out.reserve(text.size());
                out += QStringView(text).sliced(copied, m->start - copied);
                out += replacement;
                copied = m->end;
                break;
            }
        }
        searchFrom = std::max(at + 1, copied);
    }
    if (copied == 0)
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

// A closed block runs from an opening tag through the nearest closing tag after the opening tag's
// ">". Only an opening tag before the last ">" that precedes the last closing tag can have a
// closing tag after it; trying one further on would scan to the end of the text for nothing, once
// per such tag. Up to that point every opening tag followed by a word boundary starts a block, found
// in time proportional to the block.
QString removeClosedThoughtBlocks(WorkingText &working)
{
    const QString &text = working.text();
    const EcmaRegex::Subject &subject = working.subject();
    qsizetype lastCloseStart = -1;
    for (auto m = _closingThoughtTag().match(subject); m; m = _closingThoughtTag().match(subject, m->end))
        lastCloseStart = m->start;
    if (lastCloseStart <= 0)
        return text;
    const qsizetype lastUsableOpening = text.lastIndexOf(u'>', lastCloseStart - 1);
    QString out;
    qsizetype copied = 0;
    qsizetype searchFrom = 0;
    while (const auto opening = openingTagStart().match(subject, searchFrom)) {
        if (opening->start > lastUsableOpening)
            break;
        if (const auto block = _closedThoughtBlock().matchAt(subject, opening->start)) {
            if (out.isNull())
                out.reserve(text.size());
            out += QStringView(text).sliced(copied, block->start - copied);
            copied = block->end;
            searchFrom = block->end;
        } else {
            searchFrom = opening->start + 1;
        }
    }
    if (copied == 0)
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

// The start of the last opening tag, or -1. A tag needs a ">" to close it, so only tags that start
// before the last ">" are tried; each of those is found in time proportional to its length.
qsizetype lastOpenThoughtTag(WorkingText &working)
{
    const qsizetype lastGreater = working.text().lastIndexOf(u'>');
    const EcmaRegex::Subject &subject = working.subject();
    qsizetype last = -1;
    qsizetype searchFrom = 0;
    while (const auto opening = openingTagStart().match(subject, searchFrom)) {
        if (opening->start > lastGreater)
            break;
        if (const auto tag = _openThoughtTag().matchAt(subject, opening->start)) {
            last = tag->start;
            searchFrom = tag->end;
        } else {
            searchFrom = opening->start + 1;
        }
    }
    return last;
}

// The tail pattern looks at most at "</thought" and the character after it. Lower-casing never
// shortens text and keeps each character's place relative to the ones before it, so the first
// sixteen characters of the tail decide as well as the whole tail would.
bool endsInPartialThoughtTag(QStringView tail)
{
    qsizetype length = std::min<qsizetype>(tail.size(), 16);
    if (length < tail.size() && tail[length - 1].isHighSurrogate())
        ++length;
    return _partialThoughtTag().test(ecma::toLowerCase(tail.first(length)));
}

using LineKind = MarkdownLineScanner::Kind;

bool mayHoldFence(QStringView text)
{
    return text.contains(u"```") || text.contains(u"~~~");
}

// Where the text starts and ends once the white space around it is cut off. A fence is code and
// passes whole: its opening line keeps its indentation, its closing line what follows the marks,
// and a fence still open at the end (a reply that is still growing) keeps everything to the end.
std::pair<qsizetype, qsizetype> trimBounds(QStringView text)
{
    const QStringView trimmed = ecma::trimmed(text);
    qsizetype begin = trimmed.data() - text.data();
    qsizetype end = begin + trimmed.size();
    if (trimmed.isEmpty() || !mayHoldFence(trimmed))
        return { begin, end };
    MarkdownLineScanner scanner(text);
    std::optional<MarkdownLineScanner::Line> last;
    while (const auto line = scanner.next()) {
        if (line->kind == LineKind::Fence) {
            if (line->start <= begin && begin < line->end())
                begin = line->start;
            if (line->start < end && end <= line->end())
                end = line->end();
        }
        last = line;
    }
    if (last->kind == LineKind::Fence && last->fenceOpenAfter)
        end = text.size();
    return { begin, end };
}

// Trimmed without a copy of a long text: a shared text is handed back as it is when there is
// nothing to trim, and an unshared one is cut where it lies.
QString trimOutsideFences(QString text)
{
    const auto [begin, end] = trimBounds(text);
    if (begin == 0 && end == text.size())
        return text;
    text.truncate(end);
    text.remove(0, begin);
    return text;
}

// Runs of empty lines shrink to one empty line, except inside a fence, where they are code.
QString collapseEmptyLines(const QString &text)
{
    if (!text.contains(QStringLiteral("\n\n\n")))
        return text;
    QString out;
    out.reserve(text.size());
    MarkdownLineScanner scanner(text);
    bool previousEmpty = false;
    bool first = true;
    while (const auto line = scanner.next()) {
        const bool empty = line->text.isEmpty() && line->kind != LineKind::Fence;
        if (empty && previousEmpty)
            continue;
        if (!first)
            out += u'\n';
        out += line->text;
        first = false;
        previousEmpty = empty;
    }
    return out;
}

QString stripText(QString input)
{
    if (input.contains(u'\r')) {
        input.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        input.replace(u'\r', u'\n');
    }
    if (input.isEmpty())
        return {};
    WorkingText text(std::move(input));
    text.set(removeClosedThoughtBlocks(text));
    text.set(_closingThoughtTag().replaceAll(text.subject(), u""));
    // Both rules start with the boundary character and up to three letters before the word.
    text.set(replaceNearCore(text, _thoughtMarker(), thoughtMarkerCore(), 4, u" "));
    text.set(replaceNearCore(text, _thoughtLabel(), thoughtLabelCore(), 4, u" "));
    if (const auto leading = _leadingThoughtMarker().match(text.subject()))
        text.remove(leading->start, leading->length());

    const qsizetype openTag = lastOpenThoughtTag(text);
    if (openTag >= 0)
        text.truncate(openTag);

    const qsizetype lastLess = text.text().lastIndexOf(u'<');
    if (lastLess >= 0 && text.text().lastIndexOf(u'>') < lastLess
        && endsInPartialThoughtTag(QStringView(text.text()).sliced(lastLess)))
        text.truncate(lastLess);

    // A match ends the text and is at most eight characters long ("thought" and the character
    // before it); starting the search there finds the same match.
    const qsizetype tailStart = std::max<qsizetype>(0, text.text().size() - 8);
    if (const auto trailing = _trailingThoughtWord().match(text.subject(), tailStart))
        text.remove(trailing->start, trailing->length());

    return trimOutsideFences(collapseEmptyLines(text.text()));
}

// Whether at least two of the block patterns match, not counting the first two when they meet
// only through their everyday words; the text is normalized and `screened` holds the candidates of
// its screen.
bool isMetaNormalized(QStringView normalized, Screen::PatternSet screened)
{
    const Screen::PatternSet candidates = screened >> Screen::blockPatternShift;
    if (std::popcount(unsigned(candidates)) < 2)
        return false;
    constexpr unsigned obligationAndAddressee = 0b11;
    const EcmaRegex::Subject subject(normalized);
    unsigned matched = 0;
    for (std::size_t i = 0; i < _metaBlockPatterns().size(); ++i) {
        if ((candidates >> i & 1u) && _metaBlockPatterns()[i].test(subject)) {
            matched |= 1u << i;
            if (std::popcount(matched) >= 2 && (matched & ~obligationAndAddressee))
                return true;
        }
    }
    return matched == obligationAndAddressee && (plannedObligation().test(subject) || plannedAddressee().test(subject));
}

bool isMetaNormalized(QStringView normalized)
{
    return !normalized.isEmpty() && isMetaNormalized(normalized, Screen::candidates(normalized));
}

// Whether a line, in its normalized form, reads as meta-reasoning. The line patterns name explicit
// reasoning phrases and hold for any line outside code; two vocabularies meet in ordinary lists,
// tables and headings too, so that test is left to plain prose. The block rule normalizes the form
// once more; when normalizing left the line as it was, doing it again changes nothing either.
bool isMetaLine(QStringView normalized, bool prose, bool lineUnchanged, QString &storage)
{
    const Screen::PatternSet candidates = Screen::candidates(normalized);
    if (candidates & ((1u << Screen::blockPatternShift) - 1)) {
        const EcmaRegex::Subject subject(normalized);
        for (std::size_t i = 0; i < _metaLinePatterns().size(); ++i) {
            if ((candidates >> i & 1u) && _metaLinePatterns()[i].test(subject))
                return true;
        }
    }
    if (!prose)
        return false;
    if (lineUnchanged)
        return isMetaNormalized(normalized, candidates);
    return isMetaNormalized(TextBlockNormalizer::normalize(normalized, storage));
}

bool isJudgedLine(LineKind kind)
{
    return kind == LineKind::Prose || kind == LineKind::Structure;
}

QString filterLines(const QString &text)
{
    QString kept;
    bool dropped = false;
    qsizetype keptLines = 0;
    QString lineStorage;
    QString blockStorage;
    MarkdownLineScanner scanner(text);
    while (const auto line = scanner.next()) {
        bool drop = false;
        if (isJudgedLine(line->kind)) {
            const QStringView trimmed = ecma::trimmed(line->text);
            const QStringView normalized = TextBlockNormalizer::normalize(trimmed, lineStorage);
            const bool unchanged = normalized.data() == trimmed.data();
            drop = !normalized.isEmpty()
                && isMetaLine(normalized, line->kind == LineKind::Prose, unchanged, blockStorage);
        }
        if (drop && !dropped) {
            // Nothing is copied until the first line goes; the lines before it are kept as they are.
            kept.reserve(text.size());
            kept.append(QStringView(text).first(std::max<qsizetype>(0, line->start - 1)));
            dropped = true;
        } else if (!drop) {
            if (dropped) {
                if (keptLines > 0)
                    kept += u'\n';
                kept += line->text;
            }
            ++keptLines;
        }
    }
    return trimOutsideFences(dropped ? std::move(kept) : text);
}

// A paragraph of the reply, trimmed. Only plain prose may be judged as reasoning or dropped as a
// repeat: a fence, list, table, heading, quote or rule is structure, and the same closing fence or
// table row twice is not a repeat.
struct TextParagraph
{
    QStringView text;
    bool prose = false;
    // Whether its first line is a fence line, whose indentation stays even at the start of the reply.
    bool opensWithFence = false;
};

// The paragraph between `first` and `last` (its first and last lines that are not blank): blank
// lines at its edges go, but not the spaces and tabs that indent its first line, which carry list
// nesting and indented code. Trailing white space goes unless it is code in a fence.
TextParagraph trimmedParagraph(
    QStringView text, const MarkdownLineScanner::Line &first, const MarkdownLineScanner::Line &last, bool prose)
{
    const QStringView indent = first.text.first(ecma::trimmed(first.text).data() - first.text.data());
    const bool spacesAndTabs
        = std::all_of(indent.begin(), indent.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
    const qsizetype begin = first.start + (spacesAndTabs ? 0 : indent.size());
    const QStringView lastLine = ecma::trimmed(last.text);
    const qsizetype end = last.kind == LineKind::Fence ? last.end() : lastLine.data() - text.data() + lastLine.size();
    return { text.sliced(begin, end - begin), prose, first.kind == LineKind::Fence };
}

// Paragraphs end at empty lines outside fences; a fence holds together whatever empty lines it has.
QList<TextParagraph> splitParagraphs(QStringView text)
{
    QList<TextParagraph> paragraphs;
    std::optional<MarkdownLineScanner::Line> first;
    std::optional<MarkdownLineScanner::Line> last;
    bool prose = true;
    const auto close = [&] {
        if (first)
            paragraphs.append(trimmedParagraph(text, *first, *last, prose));
        first.reset();
        prose = true;
    };
    MarkdownLineScanner scanner(text);
    while (const auto line = scanner.next()) {
        if (line->kind == LineKind::Blank) {
            if (line->text.isEmpty())
                close();
            continue;
        }
        if (!first)
            first = line;
        last = line;
        prose = prose && line->kind == LineKind::Prose;
    }
    close();
    return paragraphs;
}

QString joinParagraphs(const QList<const AssistantContentSanitizer::Paragraph *> &paragraphs)
{
    qsizetype size = 0;
    for (const AssistantContentSanitizer::Paragraph *paragraph : paragraphs)
        size += paragraph->text.size() + 2;
    QString joined;
    joined.reserve(size);
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            joined += QStringLiteral("\n\n");
        joined += paragraphs[i]->text;
    }
    return joined;
}

} // namespace

QString AssistantContentSanitizer::sanitize(const QString &text)
{
    if (GeneratedImageContent::isGeneratedImage(text))
        return text;
    return _assembleParagraphs(_paragraphsOf(text));
}

QList<AssistantContentSanitizer::Paragraph> AssistantContentSanitizer::_paragraphsOf(const QString &text)
{
    const QString stripped = stripText(text);
    if (stripped.isEmpty())
        return {};
    const QString filtered = filterLines(stripped);
    if (filtered.isEmpty())
        return {};

    QList<Paragraph> kept;
    QString storage;
    for (const TextParagraph &paragraph : splitParagraphs(filtered)) {
        Paragraph &added = kept.emplaceBack();
        added.text = paragraph.text.toString();
        added.prose = paragraph.prose;
        added.opensWithFence = paragraph.opensWithFence;
        if (paragraph.prose) {
            const QStringView normalized = TextBlockNormalizer::normalize(paragraph.text, storage);
            added.normalized = normalized.data() == paragraph.text.data() ? added.text : normalized.toString();
            added.meta = isMetaNormalized(added.normalized);
        }
    }
    return kept;
}

QString AssistantContentSanitizer::_assembleParagraphs(const QList<Paragraph> &paragraphs)
{
    if (paragraphs.isEmpty())
        return {};
    QList<const Paragraph *> all;
    QList<const Paragraph *> plain;
    all.reserve(paragraphs.size());
    plain.reserve(paragraphs.size());
    for (const Paragraph &paragraph : paragraphs) {
        all.append(&paragraph);
        if (!paragraph.meta)
            plain.append(&paragraph);
    }
    // A reply made only of meta-looking paragraphs is shown whole rather than emptied.
    const QList<const Paragraph *> &chosen = plain.isEmpty() || plain.size() == all.size() ? all : plain;

    QList<const Paragraph *> unique;
    unique.reserve(chosen.size());
    QSet<QStringView> seen;
    for (const Paragraph *paragraph : chosen) {
        if (paragraph->prose) {
            if (paragraph->normalized.isEmpty() || seen.contains(paragraph->normalized))
                continue;
            seen.insert(paragraph->normalized);
        }
        unique.append(paragraph);
    }
    const QList<const Paragraph *> &kept = unique.isEmpty() ? chosen : unique;
    // Paragraphs are trimmed and joined by one empty line, so no run of empty lines is left outside
    // a fence; only the indentation of the first one may still face the start of the reply.
    QString joined = joinParagraphs(kept);
    if (!kept.first()->opensWithFence)
        joined.remove(0, ecma::trimmed(joined).data() - joined.constData());
    return joined;
}

QString AssistantContentSanitizer::stripThoughts(const QString &text)
{
    return stripText(text);
}

void AssistantContentSanitizer::preparePatterns()
{
    // Each accessor compiles its pattern on its first call.
    _closedThoughtBlock();
    _closingThoughtTag();
    _thoughtMarker();
    _thoughtLabel();
    _leadingThoughtMarker();
    _openThoughtTag();
    _partialThoughtTag();
    _trailingThoughtWord();
    _metaLinePatterns();
    _metaBlockPatterns();
    plannedObligation();
    plannedAddressee();
    openingTagStart();
    thoughtMarkerCore();
    thoughtLabelCore();
}

QString AssistantContentSanitizer::_filterMetaReasoningLines(const QString &text)
{
    return filterLines(text);
}

bool AssistantContentSanitizer::_isMetaReasoningBlock(const QString &text)
{
    QString storage;
    return isMetaNormalized(TextBlockNormalizer::normalize(text, storage));
}

QString AssistantContentSanitizer::_normalizeTextBlock(const QString &text)
{
    QString storage;
    return TextBlockNormalizer::normalize(text, storage).toString();
}

} // namespace zelko
