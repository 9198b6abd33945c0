#pragma once

#include <QString>

#include <utility>

namespace zelko {

// A stretch of selectable text in the view: a paragraph, a heading, a table cell, a code block.
// Positions count its visible characters; the view orders leaves to select across them.
class MarkdownLeaf
{
public:
    virtual ~MarkdownLeaf() = default;

    virtual qsizetype length() const = 0;
    virtual QString text(qsizetype from, qsizetype to) const = 0;
    QString text() const { return text(0, length()); }
    // The word (or run of spaces) around a position, for double clicks.
    virtual std::pair<qsizetype, qsizetype> wordAt(qsizetype position) const;

    // What a copied selection puts between the previous leaf and this one.
    QChar separatorBefore() const { return _separatorBefore; }
    void setSeparatorBefore(QChar separator) { _separatorBefore = separator; }

    // Place in the view's reading order, kept by the view.
    int index() const { return _index; }
    void setIndex(int index) { _index = index; }

private:
    QChar _separatorBefore = QLatin1Char('\n');
    int _index = -1;
};

} // namespace zelko
