#pragma once

#include "widgets/markdown/markdown_block.h"
#include "widgets/markdown/markdown_layout_text.h"
#include "widgets/markdown/markdown_leaf.h"
#include "widgets/markdown/markdown_style.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace zelko {

// How one paragraph-like text looks: its base font and colour, its line height (a multiple of the
// font's pixel size) and, for table cells, the column's alignment.
struct MarkdownTextLook
{
    QFont font;
    QColor color;
    qreal lineHeight = 1.9;
    MarkdownCellAlignment alignment = MarkdownCellAlignment::Default;
};

using MarkdownSelectionRange = std::optional<std::pair<qsizetype, qsizetype>>;

// One paragraph, heading, list-item paragraph or table cell, laid out with QTextLayout in the
// direction of its first strong character. The layout is built the first time it is needed and
// kept for the last width.
class MarkdownTextLeaf final : public MarkdownLeaf
{
public:
    MarkdownTextLeaf(MarkdownInlineText content, MarkdownTextLook look, std::shared_ptr<const MarkdownStyle> style,
        Qt::LayoutDirection fallback);

    const MarkdownInlineText &content() const { return _content; }
    Qt::LayoutDirection direction() const { return _direction; }
    qreal lineBox() const;

    qreal estimateHeight(qreal width) const;
    // Lays the text out for a width (cached) and returns its height.
    qreal layout(qreal width);
    bool isLaidOutAt(qreal width) const;
    qreal height() const { return _height; }
    // The width of the text on one line, and of its widest word (capped by the caller).
    qreal naturalWidth();
    qreal longestWordWidth();
    // Distance from the top to the middle of the first line, for list markers.
    qreal firstLineCenter() const;

    void paint(QPainter &painter, QPointF topLeft, const MarkdownSelectionRange &selection, const QRectF &clip) const;
    qsizetype positionAt(QPointF local) const;
    QString linkAt(QPointF local) const;

    qsizetype length() const override { return _content.text.size(); }
    using MarkdownLeaf::text;
    QString text(qsizetype from, qsizetype to) const override;

private:
    struct LineBox
    {
        qreal top = 0;
        qreal height = 0;
    };

    void ensureLayoutText();
    QTextOption textOption(bool wrap) const;
    int lineAt(qreal y) const;
    void paintCodeBackgrounds(QPainter &painter, QPointF topLeft) const;

    MarkdownInlineText _content;
    MarkdownTextLook _look;
    std::shared_ptr<const MarkdownStyle> _style;
    Qt::LayoutDirection _direction;
    mutable qreal _estimatedWidth = -1;
    std::optional<MarkdownLayoutText> _layoutText;
    std::unique_ptr<QTextLayout> _layout;
    std::vector<LineBox> _lines;
    qreal _width = -1;
    qreal _height = 0;
    qreal _naturalWidth = -1;
    qreal _longestWord = -1;
};

} // namespace zelko
