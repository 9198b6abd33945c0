/*
 * Holds the flat row list for the conversation view, together with the shared conversation and
 * folder lists that the rows index into. setRows swaps all of them in one model reset. data()
 * answers with the text and height of each row's kind; the delegate and the view also read rows
 * directly through rowAt, conversationOf and folderOf.
 */
#include "widgets/sidebar/sidebar_list_model.h"

#include "core/content/app_strings.h"

#include <QSize>

namespace zelko {

// The lists start empty rather than null, so folderOf and conversationOf never go through a null
// pointer.
SidebarListModel::SidebarListModel(QObject *parent)
    : QAbstractListModel(parent)
    , _conversations(makeSharedList<Conversation>())
    , _folders(makeSharedList<ConversationFolder>())
{ }

void SidebarListModel::setRows(
    QList<SidebarRow> rows, ConversationList conversations, FolderList folders, const QString &language)
{
    // A full reset makes attached views drop their cached indexes and row heights before the new
    // rows arrive.
    beginResetModel();
    _rows = std::move(rows);
    // A null list passed in is replaced with an empty one, keeping that rule.
    _conversations = conversations ? std::move(conversations) : makeSharedList<Conversation>();
    _folders = folders ? std::move(folders) : makeSharedList<ConversationFolder>();
    _language = language;
    endResetModel();
}

int SidebarListModel::rowOfConversation(const QString &id) const
{
    // Linear scan that returns the first matching row; kind is checked first, so other kinds never
    // have their indexes looked up.
    for (int i = 0; i < _rows.size(); ++i) {
        if (_rows.at(i).kind == SidebarRow::Kind::conversation && conversationOf(_rows.at(i)).id == id)
            return i;
    }
    return -1;
}

int SidebarListModel::rowOfFolder(const QString &id) const
{
    for (int i = 0; i < _rows.size(); ++i) {
        if (_rows.at(i).kind == SidebarRow::Kind::folder && folderOf(_rows.at(i)).id == id)
            return i;
    }
    return -1;
}

int SidebarListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant SidebarListModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end, possible with a stale index, give no data.
    if (!index.isValid() || index.row() >= _rows.size())
        return {};
    const SidebarRow &row = _rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        switch (row.kind) {
        case SidebarRow::Kind::folder:
            return folderOf(row).name;
        case SidebarRow::Kind::conversation:
            return conversationOf(row).title;
        case SidebarRow::Kind::emptyFolder:
            // The empty-folder line has localised text but no tooltip.
            return role == Qt::ToolTipRole ? QVariant() : QVariant(AppStrings::sidebarEmptyFolder(_language));
        case SidebarRow::Kind::gap:
            return {};
        }
        return {};
    case Qt::SizeHintRole:
        switch (row.kind) {
        case SidebarRow::Kind::folder:
            // Width 0 leaves the width to the view; only the height depends on the kind, for
            // example 34 for a conversation inside a folder and 40 at top level.
            return QSize(0, rowHeight);
        case SidebarRow::Kind::conversation:
            return QSize(0, row.inner ? innerRowHeight : rowHeight);
        case SidebarRow::Kind::emptyFolder:
            return QSize(0, emptyLineHeight);
        case SidebarRow::Kind::gap:
            return QSize(0, gapHeight);
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags SidebarListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= _rows.size())
        return Qt::NoItemFlags;
    const SidebarRow::Kind kind = _rows.at(index.row()).kind;
    // Gap and empty-folder rows get no flags, which the view reads to skip them in keyboard moves
    // and clicks.
    if (kind == SidebarRow::Kind::folder || kind == SidebarRow::Kind::conversation)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::NoItemFlags;
}

} // namespace zelko
