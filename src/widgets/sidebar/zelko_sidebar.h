#pragma once

#include "providers/sidebar_view_data.h"

#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QLineEdit;

namespace zelko {

class AccountPanel;
class AccountRow;
class SidebarButton;
class SidebarListView;
struct SidebarRow;

// The drawer's content: the brand, a new chat, the search, the folders and conversations, the links to
// support, settings, the wallet and the rules, and the account with its panel. It follows the state
// through its snapshot, rebuilding only when the snapshot changes or its own view state does, and
// changes the state only through the state's operations. Failures of those operations are not shown:
// the lists stay as the state leaves them.
class ZelkoSidebar : public QWidget
{
    Q_OBJECT

public:
    // `onClose` closes the drawer the sidebar is shown in.
    ZelkoSidebar(AppState &state, std::function<void()> onClose, QWidget *parent = nullptr);
    ~ZelkoSidebar() override;

    // Support, settings and the wallet top-up lead to screens of their own; until those exist the
    // three links are shown disabled.
    void setAccountScreensAvailable(bool available);
    // Rebuilds what differs from the snapshot shown last; an equal snapshot changes nothing.
    void applySnapshot(const SidebarViewData &data);
    const SidebarViewData &snapshot() const { return _data; }

    // Opens the search field (when closed) and puts the keyboard in it.
    void focusSearch();
    // Escape inside the drawer: closes an open menu, else the search field. False when neither was open.
    bool handleEscape();

    bool isSearchOpen() const { return _searchOpen; }
    bool isAccountPanelOpen() const { return _accountPanelOpen; }
    QSet<QString> expandedFolderIds() const { return _expandedFolderIds; }
    // Whether the list and the links take input (not while the account panel is open).
    bool listTakesInput() const;

    QLabel *brandName() const { return _brandName; }
    SidebarButton *closeButton() const { return _close; }
    SidebarButton *newChatButton() const { return _newChat; }
    SidebarButton *searchButton() const { return _searchToggle; }
    SidebarButton *createFolderButton() const { return _folderButton; }
    QLineEdit *searchField() const { return _searchField; }
    SidebarListView *conversationList() const { return _list; }
    // The text in the list's place when it has no rows.
    QLabel *emptyText() const { return _emptyText; }
    SidebarButton *supportLink() const { return _supportLink; }
    SidebarButton *settingsLink() const { return _settingsLink; }
    SidebarButton *plansLink() const { return _plansLink; }
    SidebarButton *helpLink() const { return _helpLink; }
    AccountRow *accountRow() const { return _accountRow; }
    AccountPanel *accountPanel() const { return _accountPanel; }
    // The options menu shown, if any.
    QMenu *openMenu() const { return _menu; }

Q_SIGNALS:
    void supportRequested();
    void settingsRequested();
    void walletTopUpRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QWidget *_buildBrandRow();
    QWidget *_buildToolbar();
    QWidget *_buildFooter();
    void _applyLanguage();
    void _applyPalette();
    void _applyAccount();
    void _rebuildList();
    void _setSearchOpen(bool open);
    void _setAccountPanelOpen(bool open);
    void _closeDrawer();
    void _startNewChat();
    void _toggleFolder(const QString &folderId);
    void _activateRow(int row);
    void _showOptions(int row, QPoint globalAnchor);
    void _openLink(void (ZelkoSidebar::*signal)());
    void _showHelpRulesDialog();
    QString _language() const;

    // Operations and dialog flows, started without waiting; each ends quietly if the sidebar goes.
    QCoro::Task<void> _runNewChat();
    QCoro::Task<void> _openConversation(QString conversationId);
    QCoro::Task<void> _deleteConversation(QString conversationId);
    QCoro::Task<void> _handleLogout();
    QCoro::Task<void> _createFolder();
    QCoro::Task<void> _editFolder(ConversationFolder folder);
    QCoro::Task<void> _deleteFolder(ConversationFolder folder);
    QCoro::Task<void> _renameConversation(Conversation conversation);
    QCoro::Task<void> _moveConversation(Conversation conversation);

    AppState &_state;
    std::function<void()> _onClose;
    SidebarViewData _data;
    bool _hasData = false;
    QString _shownLanguage;
    ThemeMode _shownMode = ThemeMode::light;
    bool _searchOpen = false;
    bool _accountPanelOpen = false;
    bool _accountScreensAvailable = false;
    QSet<QString> _expandedFolderIds;
    QTimer _stateFollow;

    QLabel *_logo;
    QLabel *_brandName;
    SidebarButton *_close;
    SidebarButton *_newChat;
    SidebarButton *_searchToggle;
    SidebarButton *_folderButton;
    QLineEdit *_searchField;
    QWidget *_blockable;
    QWidget *_shield;
    SidebarListView *_list;
    QLabel *_emptyText;
    SidebarButton *_supportLink;
    SidebarButton *_settingsLink;
    SidebarButton *_plansLink;
    SidebarButton *_helpLink;
    QWidget *_footerLine;
    AccountPanel *_accountPanel;
    AccountRow *_accountRow;
    QPointer<QMenu> _menu;
};

} // namespace zelko
