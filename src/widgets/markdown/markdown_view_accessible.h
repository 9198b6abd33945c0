#pragma once

#include <QAccessibleWidget>

namespace zelko {

class MarkdownView;

// What screen readers see of a reply: read-only multi-line text with the reply's plain text,
// its selection, and character positions.
class MarkdownViewAccessible final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit MarkdownViewAccessible(MarkdownView *view);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    MarkdownView *view() const;
};

// Makes Qt's accessibility use MarkdownViewAccessible for every MarkdownView (once per run).
void installMarkdownViewAccessibleFactory();

} // namespace zelko
