#include "core/text/streamed_reply_cleaner.h"

#include "core/text/ecma_string.h"
#include "core/text/markdown_line_scanner.h"
#include "core/text/shared_prefix.h"

#include <algorithm>
#include <array>

namespace zelko {

namespace {

using Paragraph = AssistantContentSanitizer::Paragraph;

// Put before text cleaned on its own, so that its first line is read as it is after an empty line
// in the whole reply (keeping its indentation) and nothing at its start is trimmed. It cleans to one
// paragraph of its own, which is dropped again.
QString afterLeadParagraph(QStringView text)
{
    static const QString lead = QStringLiteral("x\n\n");
    QString joined;
    joined.reserve(lead.size() + text.size());
    joined += lead;
    joined += text;
    return joined;
}

bool isWordUnit(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Whether the "<" at `at` starts what the cleaner takes for the beginning of a thought tag while it
// is not closed: "<" or "</", then one of the words below as a whole word, in any case.
bool startsPartialThoughtTag(QStringView text, qsizetype at)
{
    static constexpr std::array<std::u16string_view, 10> words { u"t", u"th", u"thi", u"thin", u"think", u"tho",
        u"thou", u"thoug", u"though", u"thought" };
    qsizetype begin = at + 1;
    if (begin < text.size() && text[begin] == u'/')
        ++begin;
    qsizetype end = begin;
    while (end < text.size() && isWordUnit(text[end].unicode()))
        ++end;
    const QStringView word = text.sliced(begin, end - begin);
    return std::any_of(words.begin(), words.end(),
        [word](std::u16string_view candidate) { return word.compare(candidate, Qt::CaseInsensitive) == 0; });
}

// Whether text that ends a reply up to here would lose its last "<..." as a thought tag being typed.
bool endsInOpenThoughtTag(QStringView text)
{
    const qsizetype lastLess = text.lastIndexOf(u'<');
    return lastLess >= 0 && text.lastIndexOf(u'>') < lastLess && startsPartialThoughtTag(text, lastLess);
}

// Whether the reply's leading white space holds a character other than a space, a tab or a line feed
// (a no-break space, say). The whole pass trims the reply's start as ECMAScript does, after which a
// first line like "\u00A0```" opens a fence; the lines that find the stable point read the text as
// it came, where it does not. Such a reply is cleaned whole.
bool startsWithUnusualSpace(QStringView text)
{
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (!ecma::isWhiteSpace(unit) && !ecma::isLineTerminator(unit))
            return false;
        if (unit != u' ' && unit != u'\t' && unit != u'\n')
            return true;
    }
    return false;
}

bool matchesAt(QStringView text, qsizetype at, std::u16string_view word)
{
    return at + qsizetype(word.size()) <= text.size()
        && text.sliced(at, qsizetype(word.size())).compare(word, Qt::CaseInsensitive) == 0;
}

} // namespace

QString StreamedReplyCleaner::clean(const QString &text)
{
    const qsizetype common = sharedPrefixLength(text, _previous);
    if (common < _stable || (_wholePass && common < _previous.size()))
        _reset();
    if (!_wholePass)
        _checked = _scanForWholePass(text, std::max<qsizetype>(0, std::min(_checked, common) - 8));
    _previous = text;
    // A generated image's payload is kept as it is, which only the whole pass decides.
    if (_wholePass || ecma::trimmed(text).startsWith(u'{') || startsWithUnusualSpace(text))
        return AssistantContentSanitizer::sanitize(text);

    _advance(text);
    const qsizetype stableCount = _stableParagraphs.size();
    if (_stable == 0) {
        _stableParagraphs += AssistantContentSanitizer::_paragraphsOf(text);
    } else {
        QList<Paragraph> tail
            = AssistantContentSanitizer::_paragraphsOf(afterLeadParagraph(QStringView(text).sliced(_stable)));
        for (qsizetype i = 1; i < tail.size(); ++i)
            _stableParagraphs.append(std::move(tail[i]));
    }
    if (_stableKept == 0) {
        QString cleaned = AssistantContentSanitizer::_assembleParagraphs(_stableParagraphs);
        _stableParagraphs.resize(stableCount);
        return cleaned;
    }
    // As the whole pass: with a kept paragraph among them, meta-reasoning is dropped everywhere,
    // repeats of earlier prose are dropped, and the rest is joined by empty lines.
    QList<const Paragraph *> keptAfter;
    QSet<QStringView> seenAfter;
    qsizetype size = _stableJoined.size();
    for (qsizetype i = stableCount; i < _stableParagraphs.size(); ++i) {
        const Paragraph &paragraph = _stableParagraphs.at(i);
        if (paragraph.meta)
            continue;
        if (paragraph.prose) {
            if (paragraph.normalized.isEmpty() || _stableSeen.contains(paragraph.normalized)
                || seenAfter.contains(paragraph.normalized))
                continue;
            seenAfter.insert(paragraph.normalized);
        }
        keptAfter.append(&paragraph);
        size += 2 + paragraph.text.size();
    }
    // One allocation: a long reply's text is copied once per update.
    QString cleaned;
    cleaned.reserve(size);
    cleaned += _stableJoined;
    for (const Paragraph *paragraph : keptAfter) {
        cleaned += QStringLiteral("\n\n");
        cleaned += paragraph->text;
    }
    if (!_firstKeptOpensWithFence)
        cleaned.remove(0, ecma::trimmed(cleaned).data() - cleaned.constData());
    _stableParagraphs.resize(stableCount);
    return cleaned;
}

void StreamedReplyCleaner::_keepStable(qsizetype from)
{
    for (qsizetype i = from; i < _stableParagraphs.size(); ++i) {
        const Paragraph &paragraph = _stableParagraphs.at(i);
        if (paragraph.meta)
            continue;
        if (paragraph.prose) {
            if (paragraph.normalized.isEmpty() || _stableSeen.contains(paragraph.normalized))
                continue;
            _stableSeen.insert(paragraph.normalized);
        }
        if (_stableKept++ == 0)
            _firstKeptOpensWithFence = paragraph.opensWithFence;
        else
            _stableJoined += QStringLiteral("\n\n");
        _stableJoined += paragraph.text;
    }
}

void StreamedReplyCleaner::_reset()
{
    _previous.clear();
    _stable = 0;
    _stableParagraphs.clear();
    _stableKept = 0;
    _stableJoined.clear();
    _stableSeen.clear();
    _firstKeptOpensWithFence = false;
    _checked = 0;
    _wholePass = false;
}

// The stable point moves to the start of a line that follows an empty line outside any fence: the
// text after it is read the same whether the text before it is there or not. The paragraphs before
// it must hold something, so that trimming the start of the reply stays among them, and they must
// not end in what would be taken for an unclosed thought tag at the end of the reply.
void StreamedReplyCleaner::_advance(const QString &text)
{
    const QStringView tail = QStringView(text).sliced(_stable);
    QList<qsizetype> candidates;
    MarkdownLineScanner scanner(tail);
    while (const auto line = scanner.next()) {
        if (line->kind == MarkdownLineScanner::Kind::Blank && line->text.isEmpty() && line->end() < tail.size())
            candidates.append(line->end() + 1);
    }
    for (auto it = candidates.crbegin(); it != candidates.crend(); ++it) {
        const QStringView chunk = tail.first(*it);
        if (endsInOpenThoughtTag(chunk))
            continue;
        QList<Paragraph> cleaned;
        if (_stable == 0) {
            cleaned = AssistantContentSanitizer::_paragraphsOf(chunk.toString());
            if (cleaned.isEmpty())
                return;
        } else {
            cleaned = AssistantContentSanitizer::_paragraphsOf(afterLeadParagraph(chunk));
            cleaned.removeFirst();
        }
        const qsizetype kept = _stableParagraphs.size();
        _stableParagraphs += std::move(cleaned);
        _stable += *it;
        _keepStable(kept);
        return;
    }
}

// Thought tags, markers and labels are "<think", "</think", "think>" or "think:" (with white space
// before the colon allowed), and the same with "thought"; without them every rule of the cleaner but
// the ones at the very end of the reply stays within a paragraph. The Kelvin sign matches "k" when
// case is ignored, and line ends other than LF are rewritten across the whole text. A word followed
// only by white space so far is decided when more text comes: the scan resumes at it.
qsizetype StreamedReplyCleaner::_scanForWholePass(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\u212A') {
            _wholePass = true;
            return text.size();
        }
        if (c != u't' && c != u'T')
            continue;
        qsizetype end = i;
        if (matchesAt(text, i, u"thought"))
            end = i + 7;
        else if (matchesAt(text, i, u"think"))
            end = i + 5;
        else
            continue;
        if ((i >= 1 && text[i - 1] == u'<') || (i >= 2 && text[i - 1] == u'/' && text[i - 2] == u'<')) {
            _wholePass = true;
            return text.size();
        }
        qsizetype after = end;
        while (after < text.size() && ecma::isWhiteSpace(text[after].unicode()))
            ++after;
        if (after == text.size())
            return i;
        if ((after == end && text[after] == u'>') || text[after] == u':') {
            _wholePass = true;
            return text.size();
        }
    }
    return text.size();
}

} // namespace zelko
