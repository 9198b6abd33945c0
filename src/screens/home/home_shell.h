#pragma once

#include <QWidget>

class QLabel;
class QShortcut;
class QToolButton;

namespace zelko {

class AppState;
class ChatArea;
class DrawerOverlay;
class PageStack;
class ZelkoSidebar;

// The screen of a signed-in user: an app bar with the menu and a new chat, the chat area, and the side
// panel that slides in over both from the reading side. It lays out right to left unless the language
// is English, and otherwise follows the state at most once per turn of the event loop.
class HomeShell : public QWidget
{
    Q_OBJECT

public:
    explicit HomeShell(AppState &state, QWidget *parent = nullptr);

    ChatArea *chatArea() const { return _chatArea; }
    DrawerOverlay *drawer() const { return _drawer; }
    ZelkoSidebar *sidebar() const { return _sidebar; }
    QToolButton *menuButton() const { return _menuButton; }
    QToolButton *newChatButton() const { return _newChatButton; }
    QLabel *title() const { return _title; }
    PageStack *pages() const { return _pages; }

public Q_SLOTS:
    // Account settings and the wallet open as full pages over the shell, support as a modal dialog;
    // the chat stays alive underneath. Opening one that is already open only brings the keyboard to it.
    void openSettings();
    void openPlans();
    void openSupport();

    // The list of keyboard shortcuts over the window.
    void showShortcuts();

protected:
    bool focusNextPrevChild(bool next) override;
    // Arriving on the screen (after sign-in, at start-up), the keyboard goes to the prompt.
    void showEvent(QShowEvent *event) override;

private:
    void _refresh();
    void _openDrawer();
    void _closeDrawer();
    // Cycles the keyboard through the controls of `container` alone.
    bool _focusWithin(QWidget *container, bool next);
    void _pushPage(QWidget *page);
    void _installShortcuts();
    void _startNewChat();
    void _focusComposer();

    AppState &_state;
    QString _language;
    QLabel *_title;
    QToolButton *_menuButton;
    QToolButton *_newChatButton;
    ChatArea *_chatArea;
    ZelkoSidebar *_sidebar;
    DrawerOverlay *_drawer;
    PageStack *_pages;
    QShortcut *_escape;
    bool _warmedUp = false;
};

} // namespace zelko
