/*
 * Turns the conversation and folder lists into the flat sequence of rows the sidebar list shows. A
 * first pass keeps the conversations that match the search and groups their indexes by folder id,
 * in list order. A second pass walks the folders, adding each folder row and, when it is open, its
 * inner rows. The loose conversations come last, after a gap row when there are folders. Rows hold
 * indexes into the two input lists, so they stay meaningful only against those same lists.
 */
#include "widgets/sidebar/sidebar_sections.h"

#include <QHash>

namespace zelko {

QList<SidebarRow> buildConversationSections(const SidebarSectionsInput &input)
{
    // A missing list reads as empty through these shared statics, so both references below are
    // always bound.
    static const QList<Conversation> noConversations;
    static const QList<ConversationFolder> noFolders;
    const QList<Conversation> &conversations = input.conversations ? *input.conversations : noConversations;
    const QList<ConversationFolder> &folders = input.folders ? *input.folders : noFolders;
    const QString query = input.searchText.trimmed();
    const bool searching = !query.isEmpty();

    // One pass files the kept conversations by folder, in their order.
    QHash<QString, QList<qsizetype>> filed;
    QList<qsizetype> loose;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < conversations.size(); ++i) {
        const Conversation &conversation = conversations.at(i);
        // A case-sensitive substring test of the whole title against the trimmed query: "plan"
        // keeps "Travel plan" but drops "Plan B".
        if (searching && !conversation.title.contains(query, Qt::CaseSensitive))
            continue;
        ++kept;
        // An empty folder id counts as no folder, so that conversation is listed among the loose
        // ones.
        if (conversation.folderId && !conversation.folderId->isEmpty())
            filed[*conversation.folderId].append(i);
        else
            loose.append(i);
    }

    QList<SidebarRow> rows;
    // The result can still come out empty later, for example when a search matches nothing and
    // every folder is skipped.
    if (kept == 0 && folders.isEmpty())
        return rows;
    rows.reserve(kept + folders.size() + 1);

    const auto isActive = [&](qsizetype index) {
        return input.activeConversationId && conversations.at(index).id == *input.activeConversationId;
    };

    for (qsizetype f = 0; f < folders.size(); ++f) {
        const ConversationFolder &folder = folders.at(f);
        const auto found = filed.constFind(folder.id);
        // A folder with no kept conversation gets an empty list, which leads to the empty line
        // when it is open.
        const QList<qsizetype> inside = found == filed.constEnd() ? QList<qsizetype>() : *found;
        // While searching, a folder with no match is dropped entirely, so no empty line is shown
        // for it.
        if (searching && inside.isEmpty())
            continue;
        bool holdsActive = false;
        for (const qsizetype index : inside)
            holdsActive = holdsActive || isActive(index);
        SidebarRow row { .kind = SidebarRow::Kind::folder, .folder = f };
        // A folder holding the open conversation is opened even when its id is missing from
        // expandedFolderIds.
        row.forcedOpen = searching || holdsActive;
        row.expanded = row.forcedOpen || input.expandedFolderIds.contains(folder.id);
        rows.append(row);
        if (!row.expanded)
            continue;
        if (inside.isEmpty())
            rows.append({ .kind = SidebarRow::Kind::emptyFolder, .folder = f });
        for (const qsizetype index : inside) {
            rows.append({ .kind = SidebarRow::Kind::conversation,
                .folder = f,
                .conversation = index,
                .inner = true,
                .active = isActive(index) });
        }
    }

    // The gap only separates two sections that both have content.
    if (!folders.isEmpty() && !loose.isEmpty())
        rows.append({ .kind = SidebarRow::Kind::gap });
    for (const qsizetype index : loose)
        rows.append({ .kind = SidebarRow::Kind::conversation, .conversation = index, .active = isActive(index) });
    return rows;
}

} // namespace zelko
