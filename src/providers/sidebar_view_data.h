#pragma once

#include "providers/app_state.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace zelko {

// What the sidebar shows, reduced from the application state on every change. The sidebar rebuilds
// only when a new snapshot differs from the last one, so a change of the open conversation's messages
// or of the composer's modes costs it nothing.
struct SidebarViewData
{
    // The state's own list objects: equality compares them by identity, never by content. The
    // state replaces its lists instead of changing them, so a new object is a change.
    ConversationList conversations;
    FolderList folders;
    std::optional<QString> activeConversationId;
    QLocale locale;
    bool isSending = false;
    QString displayName;
    QString contact;
    QString planLabel;
    QString initials;
    QString avatarUrl;
    qint64 used = 0;
    qint64 limit = 0;

    // Reads fields only; cheap enough for every change notification.
    static SidebarViewData from(const AppState &state);

    bool operator==(const SidebarViewData &other) const = default;
};

size_t qHash(const SidebarViewData &data, size_t seed = 0);

} // namespace zelko
