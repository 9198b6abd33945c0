#pragma once

#include <QKeySequence>
#include <QList>

namespace zelko {

// The keys of a shortcut written with Latin letters, together with the same physical keys as the
// standard Persian layout names them, so a shortcut works whichever layout is on. (Platforms that map
// shortcuts to Latin keys themselves only ever see the first.)
namespace ShortcutKeys {

QList<QKeySequence> newChat();
QList<QKeySequence> findConversation();
QList<QKeySequence> copyLastReply();
QList<QKeySequence> showShortcuts();

} // namespace ShortcutKeys

} // namespace zelko
