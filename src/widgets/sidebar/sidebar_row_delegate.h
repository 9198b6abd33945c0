#pragma once

#include "core/icons/zelko_icons.h"
#include "widgets/sidebar/sidebar_sections.h"

#include <QHash>
#include <QImage>
#include <QStyledItemDelegate>

namespace zelko {

class ChevronTurns;
class SidebarListModel;

// Paints the rows of the conversation list. Every row is laid out left to right whatever the language:
// the options button first, then the row's content in the reading direction (a folder's symbol, name
// and chevron; a conversation's title). Names and titles are cut with an ellipsis at the end of their
// own script, so a Persian title loses its left end and an English one its right end.
class SidebarRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int sideMargin = 8;
    static constexpr int innerIndent = 14;
    static constexpr int optionsBox = 24;
    static constexpr int innerOptionsBox = 18;
    static constexpr int symbolSize = 18;

    SidebarRowDelegate(const SidebarListModel &model, const ChevronTurns &turns, QObject *parent = nullptr);

    // The options button of a row drawn in `rowRect` of a view laid out in `direction`.
    static QRect optionsRect(const QRect &rowRect, const SidebarRow &row, Qt::LayoutDirection direction);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void _paintFolder(QPainter *painter, const QStyleOptionViewItem &option, const SidebarRow &row) const;
    void _paintConversation(QPainter *painter, const QStyleOptionViewItem &option, const SidebarRow &row) const;
    void _paintEmptyLine(QPainter *painter, const QStyleOptionViewItem &option, const QString &text) const;
    void _paintOptions(QPainter *painter, const QRect &box, const SidebarRow &row, bool strong) const;
    const QImage &_icon(ZelkoIconKind kind, int size, const QColor &color, qreal ratio) const;

    const SidebarListModel &_model;
    const ChevronTurns &_turns;
    mutable QHash<QString, QImage> _icons;
};

// Draws `text` on one line in `rect`, cut with an ellipsis at the end of its own reading direction,
// placed at the start side of `direction`.
void drawElidedLine(QPainter *painter, const QRect &rect, const QString &text, Qt::LayoutDirection direction);

} // namespace zelko
