/*
 * Builds canned assistant replies without any model, choosing the language and the Markdown blocks
 * from the prompt's text and flags. composeReply() decides between the Persian and English phrase
 * sets and reads the wishes from keywords in the lowercased prompt. It then joins blocks from that
 * phrase set, and variant chooses the greeting, intro and conclusion and how the key points are
 * rotated. The other functions wrap a reply in fake reasoning text, supply the phrases around an
 * image reply and cut a reply into pieces for streaming.
 */
#include "scripted_assistant.h"

#include "conversation_store.h"
#include "scripted_assistant_texts.h"
#include "text_utils.h"

#include <algorithm>

namespace zelko {
namespace {

// Number of parts in a long reply; with the twelve aspects of both phrase sets, parts 13 to 20
// reuse aspects 1 to 8.
constexpr std::size_t longReplySections = 20;
// Long replies stream in at most this many pieces, so they still end in seconds.
constexpr std::size_t maxStreamPieces = 160;

std::string fill(std::string text, const std::string &key, const std::string &value)
{
    // The search resumes just past the inserted value, so a value that itself contains the key is
    // not replaced again.
    for (auto pos = text.find(key); pos != std::string::npos; pos = text.find(key, pos)) {
        text.replace(pos, key.size(), value);
        pos += value.size();
    }
    return text;
}

const std::string &pick(const std::vector<std::string> &options, int variant)
{
    // Reducing variant modulo the option count keeps any variant in range for a non-empty list;
    // e.g. variant 5 with two greetings picks the second.
    return options[static_cast<std::size_t>(variant) % options.size()];
}

std::string bulletList(const std::vector<std::string> &items)
{
    std::string out;
    for (const auto &item : items) {
        out += "- " + item + "\n";
    }
    return trim(out);
}

std::string numberedList(const std::vector<std::string> &items)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        out += std::to_string(i + 1) + ". " + items[i] + "\n";
    }
    return trim(out);
}

std::string codeSample(const std::string &lowerPrompt)
{
    // The checks run in order, so a prompt naming both C++ and JavaScript gets the C++ sample and
    // any other prompt gets Python.
    if (containsAny(lowerPrompt, { "c++", "cpp" })) {
        return "```cpp\n"
               "#include <iostream>\n"
               "#include <numeric>\n"
               "#include <vector>\n"
               "int main() {\n"
               "    const std::vector<int> values{12, 7, 30};\n"
               "    const int total = std::accumulate(values.begin(), values.end(), 0);\n"
               "    std::cout << \"total: \" << total << '\\n';\n"
               "}\n"
               "```";
    }
    if (containsAny(lowerPrompt, { "javascript", "js", "node", "جاوااسکریپت" })) {
        return "```javascript\n"
               "function summarize(values) {\n"
               "  const total = values.reduce((sum, v) => sum + v, 0);\n"
               "  return { count: values.length, total, average: values.length ? total / "
               "values.length : 0 };\n"
               "}\n"
               "console.log(summarize([12, 7, 30]));\n"
               "```";
    }
    return "```python\n"
           "def summarize(values):\n"
           "    \"\"\"Return the count, total and average of the numbers.\"\"\"\n"
           "    total = sum(values)\n"
           "    average = total / len(values) if values else 0\n"
           "    return {\"count\": len(values), \"total\": total, \"average\": average}\n"
           "print(summarize([12, 7, 30]))\n"
           "```";
}

struct Wishes
{
    bool greeting = false;
    bool table = false;
    bool code = false;
    bool links = false;
    bool longText = false;
};

// Keywords are matched as substrings of the lowercased prompt. A greeting counts only for a prompt
// of at most 24 characters with no attachments, so a long prompt that starts with a greeting still
// gets a full answer.
Wishes readWishes(const AssistantPrompt &prompt, const std::string &lower)
{
    Wishes w;
    w.table = containsAny(lower, { "table", "compare", "comparison", "جدول", "مقایسه" });
    w.code = prompt.programming
        || containsAny(lower,
            { "code", "program", "function", "script", "python", "c++", "javascript", "کد", "برنامه", "تابع", "اسکریپت",
                "پایتون" });
    w.links = containsAny(lower, { "link", "source", "reference", "لینک", "منبع", "منابع" });
    w.longText = containsAny(lower, { "long", "detailed", "in detail", "essay", "طولانی", "مفصل", "کامل", "جامع" });
    const bool shortPrompt = utf8Length(prompt.text) <= 24;
    w.greeting
        = shortPrompt && prompt.attachmentNames.empty() && containsAny(lower, { "سلام", "hello", "hi", "hey", "درود" });
    return w;
}

} // namespace

bool promptIsPersian(const AssistantPrompt &prompt)
{
    // An empty or blank prompt counts as Persian, so such replies use the Persian phrases.
    const auto text = trim(prompt.text);
    return text.empty() || looksPersian(text);
}

std::string composeReply(const AssistantPrompt &prompt)
{
    const bool persian = promptIsPersian(prompt);
    const auto &p = persian ? persianPhrases() : englishPhrases();
    const auto lower = toLowerAscii(prompt.text);
    const auto wishes = readWishes(prompt, lower);
    // Deep analysis and programming modes always get the structured reply, even for a bare
    // greeting.
    if (wishes.greeting && !prompt.deepAnalysis && !prompt.programming) {
        return pick(p.greetings, prompt.variant);
    }
    const auto topic = titleFromPrompt(prompt.text, persian ? "پیوست‌ها" : "your attachments");

    std::vector<std::string> blocks;
    blocks.push_back("## " + topic);
    blocks.push_back(fill(pick(p.intros, prompt.variant), "{topic}", topic));
    if (!prompt.attachmentNames.empty()) {
        std::string names;
        for (const auto &name : prompt.attachmentNames) {
            // Names are wrapped in backticks and joined with the Persian or the English comma;
            // e.g. a.pdf and b.png give `a.pdf`, `b.png` in an English reply.
            names += (names.empty() ? "" : (persian ? "، " : ", ")) + ("`" + name + "`");
        }
        blocks.push_back(fill(p.attachments, "{names}", names));
    }
    if (prompt.deepAnalysis) {
        blocks.push_back(p.deepHeading);
        blocks.push_back(numberedList(p.deepSteps));
        blocks.push_back(p.deepQuote);
    }
    blocks.push_back(p.pointsHeading);
    auto points = p.points;
    // The bullets start at index variant mod points.size(), so regenerations list the same points
    // in another order; e.g. variant 5 with four points starts at the second.
    std::rotate(points.begin(), points.begin() + static_cast<long>(prompt.variant % static_cast<int>(points.size())),
        points.end());
    blocks.push_back(bulletList(points));
    // Deep analysis brings the comparison table too, even when no table keyword is present.
    if (wishes.table || prompt.deepAnalysis) {
        blocks.push_back(p.tableHeading);
        blocks.push_back(p.table);
    }
    if (wishes.code) {
        blocks.push_back(p.codeHeading);
        blocks.push_back(p.codeIntro);
        blocks.push_back(codeSample(lower));
    }
    if (wishes.longText) {
        for (std::size_t i = 0; i < longReplySections; ++i) {
            // Part i+1 uses aspect i mod the aspect count, so with twelve aspects part 13 returns
            // to the first aspect and its items are rotated by one.
            const auto &aspect = p.aspects[i % p.aspects.size()];
            // Persian replies show part numbers in Persian digits; English replies show ASCII
            // digits.
            const auto n = persian ? toPersianDigits(std::to_string(i + 1)) : std::to_string(i + 1);
            blocks.push_back(fill(fill(p.sectionHeading, "{n}", n), "{aspect}", aspect));
            blocks.push_back(fill(fill(fill(p.sectionBody, "{aspect}", aspect), "{topic}", topic), "{n}", n));
            std::vector<std::string> items;
            for (const auto &item : p.sectionItems) {
                items.push_back(fill(item, "{aspect}", aspect));
            }
            // A second round over the same aspects lists them in another order, so no two
            // parts repeat a paragraph word for word.
            std::rotate(
                items.begin(), items.begin() + static_cast<long>((i / p.aspects.size()) % items.size()), items.end());
            blocks.push_back(bulletList(items));
        }
    }
    if (wishes.links) {
        blocks.push_back(p.linksHeading);
        blocks.push_back(bulletList(p.links));
    }
    blocks.push_back(pick(p.conclusions, prompt.variant));

    std::string reply;
    for (const auto &block : blocks) {
        // Blocks are separated by one blank line, which keeps headings, lists, tables and code
        // fences apart as separate Markdown blocks.
        reply += (reply.empty() ? "" : "\n\n") + block;
    }
    return reply;
}

std::string withLeakedThoughts(const std::string &reply, const std::string &topic)
{
    const auto cut = reply.find("\n\n");
    const auto head = reply.substr(0, cut);
    const auto rest = cut == std::string::npos ? std::string() : reply.substr(cut);
    // The whole reply follows a fixed "Thought: " label, with a think block and meta lines before
    // it and a closing polish line after it; the topic appears only inside the think block.
    return "<think>\nThe request is about " + topic
        + ". Language mirroring: answer in the language of the request.\n"
          "Reviewing constraints: Markdown, no thought block in the answer.\n</think>\n\n"
          "* Drafting the outline first.\n"
          "Language: mirror the request\n"
          "Identity: Zelko AI\n"
          "Zelko AI\n\n"
          "Thought: "
        + head + rest + "\n\nFinal polish: checked headings and lists.";
}

std::string imageWorkingText(bool persian)
{
    return (persian ? persianPhrases() : englishPhrases()).imageWorking;
}

std::string imageCaption(const std::string &prompt)
{
    AssistantPrompt asked;
    asked.text = prompt;
    // The language is judged from the image prompt alone, through a temporary AssistantPrompt with
    // default flags.
    const bool persian = promptIsPersian(asked);
    const auto &p = persian ? persianPhrases() : englishPhrases();
    return fill(p.imageCaption, "{topic}", titleFromPrompt(prompt, persian ? "تصویر" : "image"));
}

std::vector<std::string> splitForStreaming(const std::string &reply)
{
    // Words with their trailing blanks, grouped so long replies keep a bounded piece count.
    std::vector<std::string> words;
    // A break falls only where a space or newline is followed by a non-blank, so runs of blanks
    // stay with the word before them; e.g. "a  b\nc" gives "a  ", "b\n" and "c".
    std::string current;
    for (std::size_t i = 0; i < reply.size(); ++i) {
        current += reply[i];
        const bool blank = reply[i] == ' ' || reply[i] == '\n';
        const bool nextIsWord = i + 1 < reply.size() && reply[i + 1] != ' ' && reply[i + 1] != '\n';
        if (blank && nextIsWord) {
            words.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) {
        words.push_back(std::move(current));
    }
    // perPiece is the ceiling of words/160 but at least 2. For example, 100 words give 2 per piece
    // and 50 pieces, while 1000 words give 7 per piece and 143 pieces. An empty reply yields no
    // pieces.
    const std::size_t perPiece = std::max<std::size_t>(2, (words.size() + maxStreamPieces - 1) / maxStreamPieces);
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < words.size(); i += perPiece) {
        std::string piece;
        for (std::size_t j = i; j < std::min(words.size(), i + perPiece); ++j) {
            piece += words[j];
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

} // namespace zelko
