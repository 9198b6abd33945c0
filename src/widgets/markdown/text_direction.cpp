/*
 * Decides a paragraph's direction from its first strong bidi character, scanning whole code points
 * and tracking how deeply directional isolates are nested. firstStrong is the only scanner.
 * textDirection runs it with isolates skipped and then, failing that, with them counted.
 * inlineDirection runs it over markdown runs in two passes, the first leaving out code and URL
 * runs.
 */
#include "widgets/markdown/text_direction.h"

namespace zelko {

namespace {

std::optional<Qt::LayoutDirection> firstStrong(QStringView text, bool skipIsolates)
{
    int isolateDepth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        // A valid surrogate pair is joined so that a character outside the BMP gets its own class;
        // a lone surrogate is classified by itself.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        switch (QChar::direction(codePoint)) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++isolateDepth;
            break;
        case QChar::DirPDI:
            // A PDI with no open isolate is ignored, so the depth never goes below zero.
            if (isolateDepth > 0)
                --isolateDepth;
            break;
        case QChar::DirL:
            if (isolateDepth == 0 || !skipIsolates)
                return Qt::LeftToRight;
            break;
        case QChar::DirR:
        case QChar::DirAL:
            // With skipIsolates false, strong characters inside isolates count like any other.
            if (isolateDepth == 0 || !skipIsolates)
                return Qt::RightToLeft;
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Qt::LayoutDirection> firstStrongDirection(QStringView text)
{
    return firstStrong(text, true);
}

Qt::LayoutDirection textDirection(QStringView text, Qt::LayoutDirection fallback)
{
    if (const auto direction = firstStrong(text, true))
        return *direction;
    // This second scan runs only when every strong character is isolated. For example, LRI "abc"
    // PDI gives nothing on the first scan and LeftToRight on the second.
    return firstStrong(text, false).value_or(fallback);
}

std::optional<Qt::LayoutDirection> inlineDirection(const MarkdownInlineText &content)
{
    const MarkdownInlineStyles isolated = MarkdownInlineStyle::Code | MarkdownInlineStyle::Url;
    // For a run of inline code `ls` followed by a Hebrew run, the first pass skips the code and
    // returns RightToLeft. Code and URL runs decide only when nothing else is strong.
    for (const bool includeIsolated : { false, true }) {
        for (const MarkdownRun &run : content.runs) {
            if (!includeIsolated && (run.styles & isolated))
                continue;
            // Each run's start and length must lie within content.text for sliced.
            if (const auto direction = firstStrong(QStringView(content.text).sliced(run.start, run.length), true))
                return *direction;
        }
    }
    return std::nullopt;
}

Qt::LayoutDirection inlineTextDirection(const MarkdownInlineText &content, Qt::LayoutDirection fallback)
{
    return inlineDirection(content).value_or(fallback);
}

} // namespace zelko
