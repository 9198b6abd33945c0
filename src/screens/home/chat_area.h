#pragma once

#include <QWidget>

#include <optional>

class QMimeData;
class QStackedWidget;
class QVBoxLayout;

namespace zelko {

class AppState;
class ComposerBar;
class DropHint;
class ReplyAnnouncer;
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
    ReplyAnnouncer *replyAnnouncer() const { return _announcer; }
    DropHint *dropHint() const { return _dropHint; }

    // Copies the text of the last finished reply, with the notice the copy button gives.
    void copyLastReply();

protected:
    // Files dragged from elsewhere attach to the prompt when dropped anywhere on the chat.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _refreshBanner();
    // The composer shows the draft of the conversation now open, once per change of conversation.
    void _followDraft();
    void _installScrollKeys();
    bool _acceptsDrag(const QMimeData *data) const;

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
    ReplyAnnouncer *_announcer;
    DropHint *_dropHint;
    // The conversation whose draft the composer holds ("" for a new chat); none before the first.
    std::optional<QString> _draftKey;
};

} // namespace zelko
