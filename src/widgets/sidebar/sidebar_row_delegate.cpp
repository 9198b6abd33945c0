/*
 * Paints each row of the sidebar model by its kind. Folder rows get hover fill, focus ring,
 * options dots, folder symbol, a chevron rotated by ChevronTurns and the elided name. Conversation
 * rows get the active or hover fill, dots and the title. Empty-folder lines get the text from the
 * model. Colours come from SidebarPalette::current on each paint, and icons are rendered once per
 * kind, size, colour and pixel ratio and kept in a cache. optionsRect is static so the view's hit
 * tests use the same geometry.
 */
#include "widgets/sidebar/sidebar_row_delegate.h"

#include "core/theme/zelko_theme.h"
#include "widgets/sidebar/chevron_turns.h"
#include "widgets/sidebar/folder_symbol.h"
#include "widgets/sidebar/sidebar_list_model.h"
#include "widgets/sidebar/sidebar_palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

namespace zelko {

namespace {

constexpr qreal cornerRadius = 10;

// The weight is passed as Qt's numeric scale, 400 normal and 500 medium.
QFont rowFont(int pixelSize, int weight = 400)
{
    QFont font(ZelkoTheme::fontFamily());
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// The row's own box: inset from the list's sides, and from the start side inside a folder.
QRect cardOf(const QRect &rowRect, const SidebarRow &row, Qt::LayoutDirection direction)
{
    // Cards inset from the list's sides and by 1 px top and bottom, so neighbouring cards don't
    // touch.
    QRect card = rowRect.adjusted(SidebarRowDelegate::sideMargin, 1, -SidebarRowDelegate::sideMargin, -1);
    // Empty-folder lines indent like rows inside a folder even though `inner` is not set on them.
    const bool indented = row.inner || row.kind == SidebarRow::Kind::emptyFolder;
    if (indented) {
        if (direction == Qt::RightToLeft)
            card.setRight(card.right() - SidebarRowDelegate::innerIndent);
        else
            card.setLeft(card.left() + SidebarRowDelegate::innerIndent);
    }
    return card;
}

void fillRounded(QPainter *painter, const QRect &rect, const QColor &color)
{
    // Skips the path work when the fill is fully transparent.
    if (color.alpha() == 0)
        return;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), cornerRadius, cornerRadius);
    painter->fillPath(path, color);
}

} // namespace

void drawElidedLine(QPainter *painter, const QRect &rect, const QString &text, Qt::LayoutDirection direction)
{
    const QFontMetrics metrics(painter->font());
    // Elides to the rectangle's width, so long titles end in an ellipsis rather than being
    // clipped.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
    QTextOption option(
        Qt::AlignAbsolute | Qt::AlignVCenter | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    option.setWrapMode(QTextOption::NoWrap);
    // The ellipsis falls at the logical end: at the left of a right-to-left text, the right otherwise.
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    painter->drawText(QRectF(rect), shown, option);
}

SidebarRowDelegate::SidebarRowDelegate(const SidebarListModel &model, const ChevronTurns &turns, QObject *parent)
    : QStyledItemDelegate(parent)
    , _model(model)
    , _turns(turns)
{ }

QRect SidebarRowDelegate::optionsRect(const QRect &rowRect, const SidebarRow &row, Qt::LayoutDirection direction)
{
    const QRect card = cardOf(rowRect, row, direction);
    const int side = row.inner ? innerOptionsBox : optionsBox;
    // The box sits 4 px in from the card's left edge in both directions and is centred vertically:
    // (card height minus side) over 2.
    return QRect(card.left() + 4, card.top() + (card.height() - side) / 2, side, side);
}

QSize SidebarRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Heights come from the model's size hint role, so model and delegate agree.
    return index.data(Qt::SizeHintRole).toSize();
}

void SidebarRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A stale index can point past the current rows after a reset.
    if (!index.isValid() || index.row() >= _model.rows().size())
        return;
    const SidebarRow &row = _model.rowAt(index.row());
    // Saved and restored so the antialiasing, pens and fonts of one row don't carry into the next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (row.kind) {
    case SidebarRow::Kind::folder:
        _paintFolder(painter, option, row);
        break;
    case SidebarRow::Kind::conversation:
        _paintConversation(painter, option, row);
        break;
    case SidebarRow::Kind::emptyFolder:
        // The empty line's text comes from the model's display role, already localised.
        _paintEmptyLine(painter, option, index.data().toString());
        break;
    case SidebarRow::Kind::gap:
        break;
    }
    painter->restore();
}

void SidebarRowDelegate::_paintFolder(
    QPainter *painter, const QStyleOptionViewItem &option, const SidebarRow &row) const
{
    const SidebarPalette palette = SidebarPalette::current();
    const Qt::LayoutDirection direction = option.direction;
    const bool rtl = direction == Qt::RightToLeft;
    const QRect card = cardOf(option.rect, row, direction);
    const ConversationFolder &folder = _model.folderOf(row);
    // Folders only get hover; they have no active fill.
    if (option.state & QStyle::State_MouseOver)
        fillRounded(painter, card, palette.hover);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(palette.icon, 1.5));
        painter->drawRoundedRect(QRectF(card).adjusted(0.75, 0.75, -0.75, -0.75), cornerRadius, cornerRadius);
    }
    const QRect options = optionsRect(option.rect, row, direction);
    // The dots are strong while the folder is expanded.
    _paintOptions(painter, options, row, row.expanded);

    const qreal ratio = painter->device()->devicePixelRatioF();
    // Content runs from 6 px past the options box to 8 px before the card's right edge.
    const QRect content(options.right() + 6, card.top(), card.right() - 8 - (options.right() + 6), card.height());
    const int middle = content.top() + (content.height() - symbolSize) / 2;
    // The folder symbol goes at the start side and the chevron at the end, swapped in
    // right-to-left.
    const QRect symbol(rtl ? content.right() - symbolSize + 1 : content.left(), middle, symbolSize, symbolSize);
    const QRect chevron(rtl ? content.left() : content.right() - symbolSize + 1, middle, symbolSize, symbolSize);
    painter->drawImage(symbol, _icon(folderSymbol(folder.icon), symbolSize, palette.icon, ratio));

    // Pointing along the reading direction, a quarter turn clockwise when open.
    const QImage &arrow = _icon(
        rtl ? ZelkoIconKind::chevronLeft : ZelkoIconKind::chevronRight, symbolSize, palette.secondaryText, ratio);
    painter->save();
    // Rotation is about the chevron's centre; the angle is 90 times the turn, so a turn of 0.5
    // draws it at 45 degrees.
    painter->translate(QRectF(chevron).center());
    painter->rotate(90 * _turns.turn(folder.id));
    painter->drawImage(QRectF(-symbolSize / 2.0, -symbolSize / 2.0, symbolSize, symbolSize), arrow);
    painter->restore();

    // The name fills the space between symbol and chevron, with gaps of 6 to 9 px.
    const QRect name = rtl
        ? QRect(chevron.right() + 6, content.top(), symbol.left() - 8 - chevron.right() - 6, content.height())
        : QRect(symbol.right() + 9, content.top(), chevron.left() - 6 - symbol.right() - 9, content.height());
    painter->setFont(rowFont(14, 500));
    painter->setPen(palette.primaryText);
    drawElidedLine(painter, name, folder.name, direction);
}

void SidebarRowDelegate::_paintConversation(
    QPainter *painter, const QStyleOptionViewItem &option, const SidebarRow &row) const
{
    const SidebarPalette palette = SidebarPalette::current();
    const QRect card = cardOf(option.rect, row, option.direction);
    // The open conversation's highlight wins over hover.
    if (row.active)
        fillRounded(painter, card, palette.highlight);
    else if (option.state & QStyle::State_MouseOver)
        fillRounded(painter, card, palette.hover);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(palette.icon, 1.5));
        painter->drawRoundedRect(QRectF(card).adjusted(0.75, 0.75, -0.75, -0.75), cornerRadius, cornerRadius);
    }
    const QRect options = optionsRect(option.rect, row, option.direction);
    _paintOptions(painter, options, row, row.active);
    // Rows inside folders are tighter: a 3 px gap and a 13 px font instead of 8 px and 14 px.
    const int gap = row.inner ? 3 : 8;
    // The title runs from just past the options box to 10 px before the card's right edge.
    const QRect title(options.right() + 1 + gap, card.top(), card.right() - 10 - options.right() - gap, card.height());
    painter->setFont(rowFont(row.inner ? 13 : 14));
    painter->setPen(palette.primaryText);
    drawElidedLine(painter, title, _model.conversationOf(row).title, option.direction);
}

void SidebarRowDelegate::_paintEmptyLine(
    QPainter *painter, const QStyleOptionViewItem &option, const QString &text) const
{
    const SidebarPalette palette = SidebarPalette::current();
    // A throwaway row of the empty-folder kind gets the indented card.
    const QRect card = cardOf(option.rect, { .kind = SidebarRow::Kind::emptyFolder }, option.direction);
    painter->setFont(rowFont(13));
    painter->setPen(palette.secondaryText);
    // The text sits 12 px in from both ends of the card.
    drawElidedLine(painter, card.adjusted(12, 0, -12, 0), text, option.direction);
}

void SidebarRowDelegate::_paintOptions(QPainter *painter, const QRect &box, const SidebarRow &row, bool strong) const
{
    const SidebarPalette palette = SidebarPalette::current();
    const int size = row.inner ? 10 : 12;
    const QImage &dots = _icon(ZelkoIconKind::menuDots, size, strong ? palette.optionsActive : palette.optionsIdle,
        painter->device()->devicePixelRatioF());
    // The dots are centred on the box, shifted 1 px right and down.
    painter->drawImage(QRect(box.center().x() - size / 2 + 1, box.center().y() - size / 2 + 1, size, size), dots);
}

const QImage &SidebarRowDelegate::_icon(ZelkoIconKind kind, int size, const QColor &color, qreal ratio) const
{
    // The key holds kind, size, colour with alpha and the pixel ratio times 100, so a theme or
    // screen change renders fresh images rather than reusing stale ones.
    const QString key
        = QStringLiteral("%1/%2/%3/%4").arg(int(kind)).arg(size).arg(color.rgba()).arg(qRound(ratio * 100));
    auto found = _icons.find(key);
    if (found == _icons.end())
        found = _icons.insert(key, ZelkoIcons::render(kind, size, color, ratio));
    return *found;
}

} // namespace zelko
