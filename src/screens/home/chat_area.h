#pragma once

#include <QWidget>

class QStackedWidget;
class QVBoxLayout;

namespace zelko {

class AppState;
class ComposerBar;
class EmptyChat;
class ErrorBanner;
class MessageListView;
class ProgressSpinner;

// The body of the home screen, top to bottom: the operators' announcement, the error of the last chat
// operation, the conversation (or a loading indicator, or the greeting of an empty chat) and the
// composer. It follows the state itself, at most once per turn of the event loop, and keeps its
// widgets (and so what the user typed) across every change.
class ChatArea : public QWidget
{
    Q_OBJECT

public:
    enum class MainView
    {
        loading,
        empty,
        messages
    };
    Q_ENUM(MainView)

    explicit ChatArea(AppState &state, QWidget *parent = nullptr);

    // Brings everything up to date with the state now rather than at the end of the turn.
    void refresh();

    MainView mainView() const;
    QWidget *announcementBanner() const { return _banner; }
    ErrorBanner *errorBanner() const { return _error; }
    EmptyChat *emptyChat() const { return _empty; }
    MessageListView *messageList() const { return _messages; }
    ComposerBar *composer() const { return _composer; }

private:
    void _refreshBanner();

    AppState &_state;
    QVBoxLayout *_layout;
    QWidget *_banner = nullptr;
    QString _bannerKey;
    QString _language;
    ErrorBanner *_error;
    QStackedWidget *_main;
    QWidget *_loading;
    EmptyChat *_empty;
    MessageListView *_messages;
    ComposerBar *_composer;
};

} // namespace zelko
