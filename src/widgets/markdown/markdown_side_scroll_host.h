#pragma once

#include <QColor>
#include <QWidget>

class QScrollBar;

namespace zelko {

class MarkdownItem;

// Lies over a code block or a wide table that the view paints, and holds the controls that
// belong to it: the sideways scroll bar (shown while the content is wider than the view).
// Everywhere else it is see-through: presses, drags and vertical wheel turns fall through to the
// view, so selecting text works across the block like everywhere else.
class MarkdownSideScrollHost : public QWidget
{
    Q_OBJECT

public:
    MarkdownSideScrollHost(QWidget *parent, const QColor &scrollBarColor);

    // The view rebinds the host when a growing block is rebuilt, so the scroll position stays.
    void bind(MarkdownItem *item);
    // Binds the host to another block, as if made for it.
    virtual void reuseFor(MarkdownItem *item);
    MarkdownItem *item() const { return _item; }
    // Made the first time the content is wider than the view: most blocks never need one, and a
    // reply that streams many code blocks would otherwise make and style a bar for each.
    QScrollBar *scrollBar() const { return _scrollBar; }
    // Takes over the item's scroll range and geometry after it was laid out.
    virtual void sync();

Q_SIGNALS:
    void scrolled();

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void _makeScrollBar();

    MarkdownItem *_item = nullptr;
    QColor _scrollBarColor;
    QScrollBar *_scrollBar = nullptr;
};

} // namespace zelko
