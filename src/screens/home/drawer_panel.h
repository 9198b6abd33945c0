#pragma once

#include "models/conversation.h"
#include "providers/shared_list.h"

#include <QWidget>

#include <optional>

class QListWidget;
class QPushButton;

namespace zelko {

// The side panel's content: a new chat, the conversations (the open one marked) and logging out.
class DrawerPanel : public QWidget
{
    Q_OBJECT

public:
    explicit DrawerPanel(QWidget *parent = nullptr);

    // Rebuilds the list only when the list object, the open conversation or the language changed.
    void refresh(const QString &languageCode, const SharedList<Conversation> &conversations,
        const std::optional<QString> &activeId);

    QPushButton *logoutButton() const { return _logout; }
    QListWidget *conversationList() const { return _list; }

Q_SIGNALS:
    void newChatRequested();
    void conversationChosen(const QString &conversationId);
    void logoutRequested();

private:
    QPushButton *_newChat;
    QListWidget *_list;
    QPushButton *_logout;
    SharedList<Conversation> _shown;
    std::optional<QString> _shownActive;
    QString _shownLanguage;
};

} // namespace zelko
