#pragma once

#include "widgets/sidebar/sidebar_sections.h"

#include <QAbstractListModel>

namespace zelko {

// The rows of the conversation list for the view: one item per row of buildConversationSections,
// with the height of its kind. Only folder and conversation rows can be chosen.
class SidebarListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 40;
    static constexpr int innerRowHeight = 34;
    static constexpr int emptyLineHeight = 30;
    static constexpr int gapHeight = 8;

    explicit SidebarListModel(QObject *parent = nullptr);

    // Replaces every row; the lists are kept, so the rows stay valid.
    void setRows(QList<SidebarRow> rows, ConversationList conversations, FolderList folders, const QString &language);

    const QList<SidebarRow> &rows() const { return _rows; }
    const SidebarRow &rowAt(int row) const { return _rows.at(row); }
    const Conversation &conversationOf(const SidebarRow &row) const { return _conversations->at(row.conversation); }
    const ConversationFolder &folderOf(const SidebarRow &row) const { return _folders->at(row.folder); }
    // The model row of the conversation with `id`, or -1.
    int rowOfConversation(const QString &id) const;
    // The model row of the folder with `id`, or -1.
    int rowOfFolder(const QString &id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<SidebarRow> _rows;
    ConversationList _conversations;
    FolderList _folders;
    QString _language;
};

} // namespace zelko
