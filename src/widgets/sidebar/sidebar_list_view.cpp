/*
 * Shows the sidebar model through a SidebarRowDelegate and turns input into two signals. A left
 * press arms a row and a release on the same row emits rowActivated, while a press on the options
 * box emits optionsRequested at once with a global anchor below it. Enter, Space, the menu key and
 * Shift+F10 do the same for the current row. moveCursor keeps keyboard moves on folder and
 * conversation rows. The ChevronTurns it owns triggers viewport repaints on each frame.
 */
#include "widgets/sidebar/sidebar_list_view.h"

#include "widgets/sidebar/chevron_turns.h"
#include "widgets/sidebar/sidebar_list_model.h"
#include "widgets/sidebar/sidebar_row_delegate.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace zelko {

SidebarListView::SidebarListView(QWidget *parent)
    : QListView(parent)
    , _model(new SidebarListModel(this))
    , _turns(new ChevronTurns(this))
{
    setModel(_model);
    setItemDelegate(new SidebarRowDelegate(*_model, *_turns, this));
    setFrameShape(QFrame::NoFrame);
    // No selection: the current index only carries keyboard focus, and the active row's look comes
    // from the model's rows.
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows differ in height, so scrolling goes by pixels, 20 per wheel step.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(20);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    // The hover attribute makes the delegate see State_MouseOver as the pointer moves.
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    // Each animation frame repaints the viewport, so chevrons turn without a model change.
    connect(_turns, &ChevronTurns::tick, viewport(), qOverload<>(&QWidget::update));
}

QRect SidebarListView::optionsRectOf(int row) const
{
    // An out-of-range row gives a null rectangle.
    if (row < 0 || row >= _model->rowCount())
        return {};
    // The same rectangle the delegate paints, so hit tests match what is drawn.
    return SidebarRowDelegate::optionsRect(visualRect(_model->index(row)), _model->rowAt(row), layoutDirection());
}

QPoint SidebarListView::menuAnchorOf(int row) const
{
    const QRect options = optionsRectOf(row);
    // 28 px below the box's top-left, in screen coordinates for the menu.
    return viewport()->mapToGlobal(options.topLeft() + QPoint(0, menuOffset));
}

void SidebarListView::mousePressEvent(QMouseEvent *event)
{
    // A new press always clears an earlier armed row.
    _pressedRow = -1;
    const QModelIndex index = indexAt(event->position().toPoint());
    // Other buttons and clicks on gaps or empty-folder lines are swallowed here, so QListView
    // never handles them.
    if (event->button() != Qt::LeftButton || !index.isValid() || !(_model->flags(index) & Qt::ItemIsEnabled)) {
        event->accept();
        return;
    }
    setCurrentIndex(index);
    // The options box acts on press and doesn't arm the row, so its release activates nothing.
    if (optionsRectOf(index.row()).contains(event->position().toPoint())) {
        event->accept();
        Q_EMIT optionsRequested(index.row(), menuAnchorOf(index.row()));
        return;
    }
    _pressedRow = index.row();
    event->accept();
}

void SidebarListView::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = std::exchange(_pressedRow, -1);
    const QModelIndex index = indexAt(event->position().toPoint());
    event->accept();
    // Only a release over the pressed row activates: dragging off the row cancels.
    if (event->button() == Qt::LeftButton && pressed >= 0 && index.isValid() && index.row() == pressed)
        Q_EMIT rowActivated(pressed);
}

void SidebarListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click is one more press: a folder opens and closes again, as with two single clicks.
    mousePressEvent(event);
}

void SidebarListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Gap and empty-folder rows, or no current row, let the key fall through to QListView.
    const bool choosable = current.isValid() && (_model->flags(current) & Qt::ItemIsEnabled);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (choosable) {
            Q_EMIT rowActivated(current.row());
            event->accept();
            return;
        }
        break;
    case Qt::Key_Menu:
        if (choosable) {
            Q_EMIT optionsRequested(current.row(), menuAnchorOf(current.row()));
            event->accept();
            return;
        }
        break;
    case Qt::Key_F10:
        // Exactly Shift: Ctrl+Shift+F10 is passed on.
        if (choosable && event->modifiers() == Qt::ShiftModifier) {
            Q_EMIT optionsRequested(current.row(), menuAnchorOf(current.row()));
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    // Arrow and paging keys land in moveCursor through QListView.
    QListView::keyPressEvent(event);
}

QModelIndex SidebarListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const int count = _model->rowCount();
    // An empty list has nowhere to move.
    if (count == 0)
        return {};
    const auto choosable = [this](int row) { return bool(_model->flags(_model->index(row)) & Qt::ItemIsEnabled); };
    const auto firstFrom = [&](int row, int step) {
        // Walks from `row` in the direction of `step` and returns the first choosable row, or an
        // invalid index at either end.
        for (; row >= 0 && row < count; row += step) {
            if (choosable(row))
                return _model->index(row);
        }
        return QModelIndex();
    };
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    switch (cursorAction) {
    case MoveDown:
    case MoveNext: {
        const QModelIndex next = firstFrom(current + 1, 1);
        // At the last choosable row Down keeps the current one instead of leaving the list.
        return next.isValid() ? next : currentIndex();
    }
    case MoveUp:
    case MovePrevious: {
        // With no current row, Up starts at the top, like Down.
        if (current < 0)
            return firstFrom(0, 1);
        const QModelIndex previous = firstFrom(current - 1, -1);
        return previous.isValid() ? previous : currentIndex();
    }
    case MoveHome:
        return firstFrom(0, 1);
    case MoveEnd:
        return firstFrom(count - 1, -1);
    // Paging keys: the base move may land on a gap, so it slides forward to a choosable row, then
    // backward; landing on a gap with a conversation right after picks that conversation.
    default: {
        const QModelIndex moved = QListView::moveCursor(cursorAction, modifiers);
        if (!moved.isValid() || choosable(moved.row()))
            return moved;
        const QModelIndex after = firstFrom(moved.row(), 1);
        return after.isValid() ? after : firstFrom(moved.row(), -1);
    }
    }
}

} // namespace zelko
