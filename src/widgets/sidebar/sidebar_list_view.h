#pragma once

#include <QListView>

namespace zelko {

class ChevronTurns;
class SidebarListModel;

// The conversation list: paints only the rows in view, whatever their number. A click on a row, or
// Enter on the current one, activates it; a click on its options button, or the menu key, asks for its
// menu just below the button. Up and Down step over the rows that cannot be chosen.
class SidebarListView : public QListView
{
    Q_OBJECT

public:
    // How far below the options button its menu opens.
    static constexpr int menuOffset = 28;

    explicit SidebarListView(QWidget *parent = nullptr);

    SidebarListModel *sidebarModel() const { return _model; }
    ChevronTurns *chevronTurns() const { return _turns; }
    // The options button of `row`, in viewport coordinates.
    QRect optionsRectOf(int row) const;
    // Where the menu of `row` opens, in global coordinates.
    QPoint menuAnchorOf(int row) const;

Q_SIGNALS:
    void rowActivated(int row);
    void optionsRequested(int row, QPoint globalAnchor);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    SidebarListModel *_model;
    ChevronTurns *_turns;
    int _pressedRow = -1;
};

} // namespace zelko
