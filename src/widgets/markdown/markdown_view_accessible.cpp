/*
 * Exposes a MarkdownView to Qt accessibility as read-only, multi-line, selectable text, with every
 * offset counted in the view's plain text. A factory registered once gives Qt a
 * MarkdownViewAccessible for each MarkdownView object. Each text query then goes through view() to
 * the widget's plainText, selection range and offset geometry. The selection has at most one
 * range, index 0, and the reported caret is the end of that range.
 */
#include "widgets/markdown/markdown_view_accessible.h"

#include "widgets/markdown/markdown_view.h"

namespace zelko {

namespace {

// The class-name argument is ignored and the cast alone decides. Returning null for any other
// object lets Qt try its other factories or its default interfaces.
QAccessibleInterface *createAccessible(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<MarkdownView *>(object))
        return new MarkdownViewAccessible(view);
    return nullptr;
}

} // namespace

void installMarkdownViewAccessibleFactory()
{
    // A function-local static runs the lambda once per run, thread-safely, so repeated calls never
    // install the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(createAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

MarkdownViewAccessible::MarkdownViewAccessible(MarkdownView *view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{ }

MarkdownView *MarkdownViewAccessible::view() const
{
    // The static_cast holds because the only constructor takes a MarkdownView.
    return static_cast<MarkdownView *>(widget());
}

void *MarkdownViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Qt reaches the text interface only through this cast, so without this branch assistive tools
    // would find no text even though the class implements it.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State MarkdownViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString MarkdownViewAccessible::text(QAccessible::Text type) const
{
    // Only Value is answered from the reply's plain text; the name, description and other texts
    // come from the widget.
    if (type == QAccessible::Value)
        return view()->plainText();
    return QAccessibleWidget::text(type);
}

void MarkdownViewAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // Both offsets are already zero, so an index other than 0, or no selection, reads as the empty
    // range 0..0.
    if (selectionIndex != 0 || !view()->hasSelection())
        return;
    std::tie(*startOffset, *endOffset) = view()->selectedPlainRange();
}

int MarkdownViewAccessible::selectionCount() const
{
    return view()->hasSelection() ? 1 : 0;
}

void MarkdownViewAccessible::addSelection(int startOffset, int endOffset)
{
    view()->selectPlainRange(startOffset, endOffset);
}

void MarkdownViewAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        view()->clearSelection();
}

void MarkdownViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        view()->selectPlainRange(startOffset, endOffset);
}

int MarkdownViewAccessible::cursorPosition() const
{
    // With no selection the caret is reported at 0. Otherwise it is the selection's end, so a
    // range (4, 9) gives 9.
    return view()->hasSelection() ? view()->selectedPlainRange().second : 0;
}

void MarkdownViewAccessible::setCursorPosition(int position)
{
    // The caret is a collapsed selection: position 5 selects 5..5.
    view()->selectPlainRange(position, position);
}

QString MarkdownViewAccessible::text(int startOffset, int endOffset) const
{
    const QString all = view()->plainText();
    // With 10 characters, (-3, 40) becomes (0, 10). With (8, 2), the end is raised to the start,
    // giving 8..8, an empty string.
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    endOffset = std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int MarkdownViewAccessible::characterCount() const
{
    return int(view()->plainText().size());
}

QRect MarkdownViewAccessible::characterRect(int offset) const
{
    const QRect local = view()->plainOffsetRect(offset);
    // A null rectangle, meaning no glyph at that offset, stays null instead of being mapped to a
    // screen origin. Otherwise only the corner is mapped, because mapping shifts the rectangle and
    // does not resize it.
    return local.isNull() ? QRect() : QRect(view()->mapToGlobal(local.topLeft()), local.size());
}

int MarkdownViewAccessible::offsetAtPoint(const QPoint &point) const
{
    // Qt passes the point in screen coordinates, so it is mapped into the view before the lookup.
    return view()->plainOffsetAt(view()->mapFromGlobal(point));
}

void MarkdownViewAccessible::scrollToSubstring(int, int)
{
    // The chat list owns scrolling; a reply cannot move itself into view.
}

QString MarkdownViewAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    // No formatting is reported: the attribute run is collapsed at the offset itself.
    return {};
}

} // namespace zelko
