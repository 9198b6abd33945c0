/*
 * Classifies a chat prompt as asking to generate a new image, to edit an image in context, or only
 * to ask about one, using fixed Persian and English regular expressions. Every public method first
 * trims and lower-cases the prompt. It then tests the prompt against patterns that are built once
 * as function-local statics. The analysis-only check runs inside the new-image check, so a
 * question about an image blocks the new-image patterns. shouldRun tries the attachment-edit
 * checks before requestsImageGeneration, and edit words count only when hasImageContext is true.
 */
#include "core/content/image_request_helper.h"

#include "core/text/ecma_lower_case.h"
#include "core/text/ecma_regex.h"
#include "core/text/ecma_string.h"

#include <array>

namespace zelko {

namespace {

// Words that ask to change an existing image.
const EcmaRegex &_editIntentPattern()
{
    // Used in three places: to overrule the question-mark rule in isAnalysisOnlyNormalized, and as
    // the edit signal in promptWantsAttachedImageEdit and requestsImageGeneration. Except for the
    // one "\b", the alternatives are unanchored, so they also match inside longer words.
    static const EcmaRegex regex(
        uR"((?:رنگ|رنگش|پالت|تم|color|palette|filter|فیلتر|تغییر|عوض|ویرایش|edit|modify|adjust|بهتر|قشنگ|خوشگل|زیباتر|زیبا|طراحی|بازطراحی|redesign|improve|enhance|retouch|اصلاح|تر\s*کن|حرفه|نوسازی|ساده|مینیمال|تیره|روشن|کلا|بنفش|آبی|قرمز|سبز|زرد|نارنجی|صورتی|مشکی|سفید|خاکستری|طلایی|نقره|purple|blue|red|green|yellow|orange|pink|black|white|gray|grey|gold|silver|لباس|clothes|dress|shirt|پیراهن|تی\s*شرت|می\s*خوام|میخوام|می\s*خواه|میخواه|بکن|کنی|کن\b|بیار|ببر|بذار|بزار|bring|move|place|put|set))");
    return regex;
}

const EcmaRegex &demonstrativePattern()
{
    static const EcmaRegex regex(uR"((?:این\s+عکس|عکسم|این\s+تصویر|تصویرم|my\s+photo|this\s+(?:photo|image|picture)))");
    return regex;
}

const std::array<EcmaRegex, 3> &analysisPatterns()
{
    static const std::array<EcmaRegex, 3> patterns {
        EcmaRegex(uR"(^(?:این|این\s+عکس|این\s+تصویر|عکس)\s*(?:چی(?:ه|ست)|چه\s+(?:چیزی|محتوایی|موضوعی)|about\s+what))"),
        EcmaRegex(
            uR"((?:توضیح|شرح|describe|explain|what\s+(?:is|are|does)|tell\s+me\s+about|بگو\s+(?:چی|چه|این)|متن\s+این|محتوای\s+این|ocr|متن\s+داخل))"),
        EcmaRegex(uR"((?:چند\s+(?:نفر|تا|عدد)|چه\s+رنگ|کجا\s+(?:گرفته|است)|when\s+was|where\s+is))"),
    };
    return patterns;
}

const EcmaRegex &questionEndPattern()
{
    static const EcmaRegex regex(uR"([؟?]\s*$)");
    return regex;
}

const EcmaRegex &actionPattern()
{
    static const EcmaRegex regex(
        uR"((?:کن|کنی|بکن|تغییر|عوض|ویرایش|edit|make|change|بساز|design|رنگ|می\s*خواه|میخواه|می\s*خوام|میخوام))");
    return regex;
}

// Tried in this order.
const std::array<EcmaRegex, 8> &newImagePatterns()
{
    // Any single match returns true, so this order affects only speed, not the result. The bounded
    // ".{0,120}" and ".{0,140}" gaps limit how far apart the two words may be, and they cannot
    // cross a line break. The last pattern needs a noun at the start, then white space, then 2 to
    // 160 characters without a line break up to the end.
    static const std::array<EcmaRegex, 8> patterns {
        EcmaRegex(
            uR"((?:عکس|تصویر|photo|image|picture|illustration|poster|wallpaper|لوگو|پوستر|بنر|کاور|آیکون).{0,120}(?:بفرست|بفرستید|بده|بدید|ارسال|نشون|نشان|نمایش|show|send|give\s+me))"),
        EcmaRegex(
            uR"((?:بفرست|بفرستید|بده|بدید|ارسال|send|show|give\s+me).{0,120}(?:عکس|تصویر|photo|image|picture|illustration))"),
        EcmaRegex(
            uR"((?:مرحله\s*ای|step\s*by\s*step|گام\s*به\s*گام).{0,120}(?:کشیدن|نقاشی|draw|sketch|drawing|illustration))"),
        EcmaRegex(uR"((?:کشیدن|نقاشی|draw|sketch|drawing).{0,120}(?:عکس|تصویر|illustration|راهنمای\s*تصویری))"),
        EcmaRegex(uR"((?:تصویر|عکس)\s*(?:بساز|بسازم|درست\s*کن|تولید|طراحی|generate|create))"),
        EcmaRegex(
            uR"((?:تصویر|عکس).{0,140}(?:می\s*خوام|میخوام|می\s*خواه|میخواه|می\s*خواهم|میخواهم|want|wanna|بده|بفرست|نمایش|نشون))"),
        EcmaRegex(
            uR"((?:می\s*خوام|میخوام|می\s*خواه|میخواه|می\s*خواهم|میخواهم|i\s+want|want).{0,140}(?:تصویر|عکس|photo|image|picture))"),
        EcmaRegex(uR"(^(?:تصویر|عکس)\s+.{2,160}$)"),
    };
    return patterns;
}

const EcmaRegex &newImageNounPattern()
{
    static const EcmaRegex regex(
        uR"(\b(image|photo|picture|poster|banner|logo|wallpaper|illustration|icon|sketch)\b|(?:تصویر|عکس|پوستر|بنر|لوگو|والپیپر|کاور|آیکون|نقاشی|اسکچ|تصویرسازی))");
    return regex;
}

const EcmaRegex &newImageVerbPattern()
{
    static const EcmaRegex regex(
        uR"(\b(generate|create|make|draw|design|render|illustrate|sketch|want|wanna)\b|(?:بساز|درست\s*کن|تولید\s*کن|ایجاد\s*کن|طراحی\s*کن|رندر\s*کن|بکش|کشیدن|نقاشی|اسکچ|می\s*خوام|میخوام|می\s*خواه|میخواه|می\s*خواهم|میخواهم))");
    return regex;
}

const EcmaRegex &commandPattern()
{
    static const EcmaRegex regex(uR"(^(?:\/image|image\s*:|photo\s*:|picture\s*:|تصویر\s*:|عکس\s*:))");
    return regex;
}

// Slightly different word lists from the two above: literal blanks and the bare stem of "draw".
const EcmaRegex &generationNounPattern()
{
    static const EcmaRegex regex(
        uR"(\b(image|photo|picture|poster|banner|logo|wallpaper|illustration|icon|sketch)\b|(?:تصویر|عکس|پوستر|بنر|لوگو|والپیپر|کاور|تصویرسازی|آیکون|نقاشی))");
    return regex;
}

const EcmaRegex &generationVerbPattern()
{
    static const EcmaRegex regex(
        uR"(\b(generate|create|make|draw|design|render|illustrate|sketch|want|wanna)\b|(?:بساز|درست کن|تولید کن|ایجاد کن|طراحی کن|رندر کن|بکش|کش|کشیدن|نقاشی|اسکچ|می\s*خوام|میخوام|می\s*خواه|میخواه|می\s*خواهم|میخواهم))");
    return regex;
}

const EcmaRegex &transformPattern()
{
    static const EcmaRegex regex(
        uR"((?:تبدیل|همینو?|همون|مثل\s*این|شبیه|convert|turn\s+into|make\s+it|change\s+.*\s+to|به\s+.+\s+تبدیل))");
    return regex;
}

const EcmaRegex &createPattern()
{
    static const EcmaRegex regex(
        uR"((?:بساز|درست\s*کن|تولید\s*کن|ایجاد\s*کن|طراحی|رندر|generate|create|make|draw|design|render|illustrate))");
    return regex;
}

const EcmaRegex &improvePattern()
{
    static const EcmaRegex regex(
        uR"((?:خوشگل|زیباتر|زیبا\s*تر|بهتر|قشنگ|قشنگ\s*تر|تر\s*کن|طراحی|بازطراحی|edit|redesign|improve|enhance|retouch|حرفه|اصلاح|نوسازی))");
    return regex;
}

QString normalizedPrompt(const QString &prompt)
{
    // Trims before lower-casing, using the ecma helpers. An all-blank prompt becomes empty, and
    // each caller of this function then returns false.
    return ecma::toLowerCase(ecma::trimmed(prompt));
}

// The same text with every run of four or more white-space characters shortened to three: its
// first and last character around one that is a line break exactly when the inner part of the run
// holds one. The transform pattern answers the same for both texts. Of a run, `change\s+.*\s+to`
// asks only whether it is there, whether it is two characters or longer, and whether it holds a
// line break, and the shortened run keeps all three; the other open-ended alternative ends in a
// word that is an alternative of its own, so it never decides the answer. Without this, "change"
// followed by a long run of blanks makes the engine try every way of sharing the run between `\s+`
// and `.*`, in time quadratic in the run.
QString shortenWhiteSpaceRuns(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        if (!ecma::isWhiteSpace(text[i].unicode())) {
            out += text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < size && ecma::isWhiteSpace(text[end].unicode()))
            ++end;
        if (end - i <= 3) {
            out += QStringView(text).sliced(i, end - i);
        } else {
            // Example: for a five-character run of blank, tab, line feed, blank, blank, the inner
            // part holds the line feed, so the output is blank, line feed, blank. Five blanks
            // become three blanks.
            bool innerLineBreak = false;
            for (qsizetype k = i + 1; k < end - 1; ++k)
                innerLineBreak = innerLineBreak || ecma::isLineTerminator(text[k].unicode());
            out += text[i];
            out += innerLineBreak ? QChar(u'\n') : text[i + 1];
            out += text[end - 1];
        }
        i = end;
    }
    return out;
}

bool isAnalysisOnlyNormalized(const QString &text)
{
    if (text.isEmpty())
        return false;
    const EcmaRegex::Subject subject(text);
    for (const EcmaRegex &pattern : analysisPatterns()) {
        if (pattern.test(subject))
            return true;
    }
    // Order matters here. An analysis pattern wins even over edit words, but an edit word beats
    // the question-mark rule, so "make it blue?" is not analysis only because "blue" is an edit
    // word.
    if (_editIntentPattern().test(subject))
        return false;
    // A question with no edit word is analysis only unless it contains an action word. For
    // example, "can you design one?" matches "design" and so returns false.
    if (questionEndPattern().test(subject))
        return !actionPattern().test(subject);
    return false;
}

bool requestsNewImageNormalized(const QString &text)
{
    // Analysis-only prompts are excluded before any new-image pattern is tried. For example, "what
    // is this image?" returns false even though it names an image.
    if (text.isEmpty() || isAnalysisOnlyNormalized(text))
        return false;
    const EcmaRegex::Subject subject(text);
    for (const EcmaRegex &pattern : newImagePatterns()) {
        if (pattern.test(subject))
            return true;
    }
    // Fallback when no pattern matched: a noun and a verb anywhere in the text, in either order
    // and at any distance. For example, "design a logo" reaches this step and returns true.
    return newImageNounPattern().test(subject) && newImageVerbPattern().test(subject);
}

} // namespace

bool ImageRequestHelper::shouldRun(
    bool hasAttachments, bool hasImageAttachment, bool hasImageContext, const QString &prompt)
{
    // With an image attached, an empty prompt or any prompt that is not analysis only runs at
    // once. With hasAttachments alone, the prompt must point at this photo and name an edit.
    if (hasImageAttachment && attachmentPromptRequestsImageEdit(prompt))
        return true;
    if (hasAttachments && promptWantsAttachedImageEdit(prompt))
        return true;
    return requestsImageGeneration(prompt, hasImageContext);
}

bool ImageRequestHelper::requestsImageGeneration(const QString &prompt, bool hasImageContext)
{
    const QString text = normalizedPrompt(prompt);
    if (text.isEmpty())
        return false;
    const EcmaRegex::Subject subject(text);
    // A leading command decides at once, before any exclusion, so "image: what is this?" counts as
    // a generation request.
    if (commandPattern().test(subject))
        return true;
    if (requestsNewImageNormalized(text))
        return true;
    // This pair is tested without the analysis-only exclusion. So "explain how to draw an image"
    // returns true here, even though isAnalysisOnly holds for it.
    if (generationNounPattern().test(subject) && generationVerbPattern().test(subject))
        return true;
    if (!hasImageContext)
        return false;
    if (_editIntentPattern().test(subject))
        return true;
    // Only this pattern is given the shortened text; all the others test the normalized text
    // unchanged.
    if (transformPattern().test(shortenWhiteSpaceRuns(text)))
        return true;
    return createPattern().test(subject) && improvePattern().test(subject);
}

bool ImageRequestHelper::requestsNewImageWithoutContext(const QString &prompt)
{
    return requestsNewImageNormalized(normalizedPrompt(prompt));
}

bool ImageRequestHelper::isAnalysisOnly(const QString &prompt)
{
    return isAnalysisOnlyNormalized(normalizedPrompt(prompt));
}

bool ImageRequestHelper::promptWantsAttachedImageEdit(const QString &prompt)
{
    const QString text = normalizedPrompt(prompt);
    if (text.isEmpty())
        return false;
    const EcmaRegex::Subject subject(text);
    // Needs both a demonstrative and an edit word. "make this photo blue" passes, while "this
    // photo" alone does not.
    return demonstrativePattern().test(subject) && _editIntentPattern().test(subject);
}

bool ImageRequestHelper::attachmentPromptRequestsImageEdit(const QString &prompt)
{
    // An all-blank prompt counts as an edit request. Every other public check here returns false
    // for such a prompt.
    if (ecma::trimmed(prompt).isEmpty())
        return true;
    return !isAnalysisOnly(prompt);
}

} // namespace zelko
