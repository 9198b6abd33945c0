#pragma once

#include "providers/app_state.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace zelko {

// One row of the conversation list, pointing into the lists it was built from.
struct SidebarRow
{
    enum class Kind
    {
        folder,
        // A conversation, inside an expanded folder when `inner` is set.
        conversation,
        // The line under an expanded folder that holds nothing.
        emptyFolder,
        // The space between the folders and the conversations outside them.
        gap,
    };

    Kind kind = Kind::gap;
    // Index into the folder list (folder rows, and the folder of an inner row or of an empty line).
    qsizetype folder = -1;
    // Index into the conversation list (conversation rows).
    qsizetype conversation = -1;
    bool inner = false;
    // Folder rows: shown open, and whether that is forced by a search or by the open conversation.
    bool expanded = false;
    bool forcedOpen = false;
    // Conversation rows: the open conversation.
    bool active = false;

    bool operator==(const SidebarRow &other) const = default;
};

struct SidebarSectionsInput
{
    ConversationList conversations;
    FolderList folders;
    // Matched as typed, trimmed here.
    QString searchText;
    std::optional<QString> activeConversationId;
    QSet<QString> expandedFolderIds;
};

// The rows of the conversation list in display order: the folders in the service's order, each
// followed, when open, by its conversations or by the empty line; then a gap and the conversations
// outside folders. A search keeps the conversations whose title holds the trimmed text exactly, opens
// every folder with a match and leaves out the others. A conversation filed in a folder that is not
// in the list is not shown. Nothing is sorted. Linear in the number of conversations and folders.
QList<SidebarRow> buildConversationSections(const SidebarSectionsInput &input);

} // namespace zelko
