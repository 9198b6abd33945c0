#include "core/text/assistant_content_sanitizer.h"

#include "core/text/ecma_lower_case.h"
#include "core/text/ecma_regex.h"
#include "core/text/ecma_string.h"
#include "core/text/generated_image_content.h"
#include "core/text/meta_reasoning_screen.h"
#include "core/text/text_block_normalizer.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <bit>
#include <list>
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

const EcmaRegex &_paragraphBreak()
{
    static const EcmaRegex regex(uR"(\n{2,})");
    return regex;
}

const EcmaRegex &_excessBlankLines()
{
    static const EcmaRegex regex(uR"(\n{3,})");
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

// Trimmed without a copy of a long text: a shared text is handed back as it is when there is
// nothing to trim, and an unshared one is cut where it lies.
QString trimmedInPlace(QString text)
{
    const QStringView trimmed = ecma::trimmed(text);
    if (trimmed.size() == text.size())
        return text;
    const qsizetype start = trimmed.data() - text.constData();
    text.truncate(start + trimmed.size());
    text.remove(0, start);
    return text;
}

QString collapseBlankLinesAndTrim(WorkingText &working)
{
    working.set(_excessBlankLines().replaceAll(working.subject(), u"\n\n"));
    return trimmedInPlace(working.text());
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

    return collapseBlankLinesAndTrim(text);
}

// Whether at least two of the block patterns match; the text is normalized and `screened` holds
// the candidates of its screen.
bool isMetaNormalized(QStringView normalized, Screen::PatternSet screened)
{
    const Screen::PatternSet candidates = screened >> Screen::blockPatternShift;
    if (std::popcount(unsigned(candidates)) < 2)
        return false;
    const EcmaRegex::Subject subject(normalized);
    int count = 0;
    for (std::size_t i = 0; i < _metaBlockPatterns().size(); ++i) {
        if ((candidates >> i & 1u) && _metaBlockPatterns()[i].test(subject) && ++count >= 2)
            return true;
    }
    return false;
}

bool isMetaNormalized(QStringView normalized)
{
    return !normalized.isEmpty() && isMetaNormalized(normalized, Screen::candidates(normalized));
}

// Whether a line, in its normalized form, reads as meta-reasoning. The block rule normalizes that
// form once more; when normalizing left the line as it was, doing it again changes nothing either.
bool isMetaLine(QStringView normalized, bool lineUnchanged, QString &storage)
{
    const Screen::PatternSet candidates = Screen::candidates(normalized);
    if (candidates & ((1u << Screen::blockPatternShift) - 1)) {
        const EcmaRegex::Subject subject(normalized);
        for (std::size_t i = 0; i < _metaLinePatterns().size(); ++i) {
            if ((candidates >> i & 1u) && _metaLinePatterns()[i].test(subject))
                return true;
        }
    }
    if (lineUnchanged)
        return isMetaNormalized(normalized, candidates);
    return isMetaNormalized(TextBlockNormalizer::normalize(normalized, storage));
}

QString filterLines(const QString &text)
{
    QString kept;
    bool dropped = false;
    qsizetype keptLines = 0;
    qsizetype lineStart = 0;
    QString lineStorage;
    QString blockStorage;
    for (const QStringView line : QStringView(text).tokenize(u'\n')) {
        const QStringView trimmed = ecma::trimmed(line);
        bool drop = false;
        if (!trimmed.isEmpty()) {
            const QStringView normalized = TextBlockNormalizer::normalize(trimmed, lineStorage);
            const bool unchanged = normalized.data() == trimmed.data();
            drop = !normalized.isEmpty() && isMetaLine(normalized, unchanged, blockStorage);
        }
        if (drop && !dropped) {
            // Nothing is copied until the first line goes; the lines before it are kept as they are.
            kept.reserve(text.size());
            kept.append(QStringView(text).first(std::max<qsizetype>(0, lineStart - 1)));
            dropped = true;
        } else if (!drop) {
            if (dropped) {
                if (keptLines > 0)
                    kept += u'\n';
                kept += line;
            }
            ++keptLines;
        }
        lineStart += line.size() + 1;
    }
    return trimmedInPlace(dropped ? std::move(kept) : text);
}

struct Paragraph
{
    QStringView text;
    QStringView normalized;
};

QString joinParagraphs(const QList<const Paragraph *> &paragraphs)
{
    qsizetype size = 0;
    for (const Paragraph *paragraph : paragraphs)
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
    const QString stripped = stripText(text);
    if (stripped.isEmpty())
        return {};
    const QString filtered = filterLines(stripped);
    if (filtered.isEmpty())
        return {};

    // Views of `filtered`, and of the normalized forms that differ from their paragraph.
    QList<Paragraph> paragraphs;
    std::list<QString> normalizedForms;
    QString storage;
    for (const QStringView piece : _paragraphBreak().split(filtered)) {
        const QStringView trimmed = ecma::trimmed(piece);
        if (trimmed.isEmpty())
            continue;
        QStringView normalized = TextBlockNormalizer::normalize(trimmed, storage);
        if (normalized.data() != trimmed.data())
            normalized = normalizedForms.emplace_back(normalized.toString());
        paragraphs.append({ trimmed, normalized });
    }
    if (paragraphs.isEmpty())
        return {};

    QList<const Paragraph *> all;
    QList<const Paragraph *> plain;
    for (const Paragraph &paragraph : paragraphs) {
        all.append(&paragraph);
        if (!isMetaNormalized(paragraph.normalized))
            plain.append(&paragraph);
    }
    // A reply made only of meta-looking paragraphs is shown whole rather than emptied.
    const QList<const Paragraph *> &chosen = plain.isEmpty() || plain.size() == all.size() ? all : plain;

    QList<const Paragraph *> unique;
    QSet<QStringView> seen;
    for (const Paragraph *paragraph : chosen) {
        if (paragraph->normalized.isEmpty() || seen.contains(paragraph->normalized))
            continue;
        seen.insert(paragraph->normalized);
        unique.append(paragraph);
    }
    WorkingText joined(joinParagraphs(unique.isEmpty() ? chosen : unique));
    return collapseBlankLinesAndTrim(joined);
}

QString AssistantContentSanitizer::stripThoughts(const QString &text)
{
    return stripText(text);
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
