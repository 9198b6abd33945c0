#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

#include <utility>

namespace zelko {

struct MarkdownLinkRange
{
    qsizetype start = 0;
    qsizetype end = 0;
    QString href;
};

// The text a QTextLayout shows for one paragraph: the visible text plus the invisible characters
// that shape it (directional isolates, the spacing around inline code, break opportunities inside
// long words), with its formats, links and inline-code backgrounds. Positions here are layout positions; the
// paragraph's own positions count visible characters only, and the two convert into each other.
struct MarkdownLayoutText
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    QList<MarkdownLinkRange> links;
    QList<std::pair<qsizetype, qsizetype>> codeBackgrounds;
    // Layout positions of the invisible characters, ascending.
    QList<qsizetype> hidden;

    // Visible positions (ascending) before which append() puts a hidden zero-width space; the
    // pieces appended together are the paragraph's visible text.
    explicit MarkdownLayoutText(QList<qsizetype> breaks = {});

    void append(QStringView piece, const QTextCharFormat &format);
    void appendHidden(QChar character, const QTextCharFormat &format = {});

    // A range starting at a visible position starts after the invisible characters in front of
    // it; a range ending there ends before them.
    qsizetype toLayout(qsizetype visible, bool rangeEnd) const;
    qsizetype toVisible(qsizetype layout) const;

private:
    QList<qsizetype> _breaks;
    qsizetype _nextBreak = 0;
};

} // namespace zelko
