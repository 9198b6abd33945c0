#pragma once

#include <QStringView>

#include <optional>

namespace zelko {

// Reads reply text line by line (lines end at LF) and tells what each line is in Markdown, as far
// as the cleaning of replies needs to know: code must pass through untouched, and only plain prose
// may be judged as leaked reasoning or dropped as a repeat.
//
// Fences follow the Markdown rules: three or more backticks or tildes open one (a backtick fence's
// info text holds no backtick), and only a line of the same character, at least as long and with
// nothing but spaces after it, closes it; a fence left open runs to the end of the text, as it does
// in a reply that is still growing. A fence is recognised at any indentation, because fences in
// list items are indented by the item; a closing line may be indented up to three columns more
// than the opening one (or up to three columns at the top level).
class MarkdownLineScanner
{
public:
    enum class Kind
    {
        Blank, // only white space
        Prose, // plain prose: a paragraph line
        Structure, // heading, list item, block quote, table row, horizontal rule, heading underline
        IndentedCode, // indented four columns or more after a blank line (or more such code)
        Fence, // a fence line or a line inside a fence
    };

    struct Line
    {
        QStringView text;
        qsizetype start = 0;
        Kind kind = Kind::Blank;
        // For a fence line: whether the fence is still open after it (false for a closing line).
        bool fenceOpenAfter = false;

        qsizetype end() const { return start + text.size(); }
    };

    explicit MarkdownLineScanner(QStringView text);

    std::optional<Line> next();

private:
    struct Fence
    {
        char16_t marker = 0;
        qsizetype length = 0;
        qsizetype closingIndentLimit = 0;
    };

    Line classify(QStringView line, qsizetype start);

    QStringView _text;
    qsizetype _position = 0;
    bool _done = false;
    Kind _previous = Kind::Blank;
    std::optional<Fence> _fence;
};

} // namespace zelko
