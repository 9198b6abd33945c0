#pragma once

#include "models/chat_message.h"
#include "providers/shared_list.h"

#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <vector>

class QScrollBar;

namespace zelko {

class AppState;
class MessageBubble;
class MessageScrollArea;

// The open conversation's messages, one bubble each, in order. Only bubbles near the viewport are
// built and laid out, so a long conversation opens at once. The list follows its end while a reply
// streams unless the user has scrolled up, and comes back to it when a prompt is sent and when a
// conversation finishes loading. It reads the state itself and rebuilds at most once per frame (every
// other frame while a reply streams).
//
// Rows without a bubble have an estimated height, refined while the application is idle; a change of
// height above what is shown never moves what is shown.
class MessageListView : public QWidget
{
    Q_OBJECT

public:
    // Within this distance of the end, the list counts as following it.
    static constexpr int stickDistance = 96;
    static constexpr int paddingY = 8;

    explicit MessageListView(AppState &state, QWidget *parent = nullptr);
    ~MessageListView() override;

    // Makes ready what showing the first conversation needs (see warmUpChatRendering), a step per turn
    // of the event loop; only while the list is empty and nothing is being sent or loaded.
    void warmUp();
    QScrollBar *scrollBar() const;
    QWidget *viewport() const;
    bool stickToBottom() const { return _stickToBottom; }
    int rowCount() const { return int(_rows.size()); }
    // The bubble of the message at `index` while it is built (near the viewport), else null.
    MessageBubble *bubbleAt(int index) const;
    int builtBubbleCount() const;
    // Whether every row's height has been measured rather than estimated.
    bool isRefined() const;
    // Applies the state's latest announcement now rather than at the next frame.
    void flush();

    // Moves the keyboard to the message at `index` (clamped), scrolled fully into view when it fits,
    // so that the arrows walk the conversation and a screen reader reads each message with its author.
    void focusMessage(int index);
    // The message the keyboard is on, or -1.
    int focusedMessage() const;
    // The conversation scrolls by whole pages, or to its start or end, wherever the keyboard is.
    void scrollPages(int pages);
    void scrollToStart();
    void scrollToEnd();

protected:
    void showEvent(QShowEvent *event) override;
    // Tabbing into the list lands on the message walked to last, else on the last message.
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent *event) override;

private:
    struct Row
    {
        ChatMessage message;
        bool showActions = false;
        int height = 0;
        // Measured by a bubble laid out completely, rather than estimated or partly laid out.
        bool exact = false;
        MessageBubble *bubble = nullptr;
    };
    // What must stay in place when heights change: the end, or a row and the offset into it.
    struct Anchor
    {
        bool bottom = true;
        int row = 0;
        int delta = 0;
    };

    void _onAppStateChanged();
    void _applyState();
    void _onUserScroll(int value);
    void _scrollToBottom();
    void _jumpToBottom();
    void _afterFrame();

    void _syncRows(const QList<ChatMessage> &messages, bool sending);
    Anchor _anchor() const;
    void _computeTops();
    int _offsetFor(const Anchor &anchor) const;
    // Builds the bubbles near the viewport, measures them, drops the far ones and places the rest.
    void _layout(const Anchor &anchor);
    MessageBubble *_build(int index, int offset);
    void _drop(Row &row);
    void _dropAllBubbles();
    void _refineStep();
    int _nextUnrefined();

    AppState &_state;
    MessageScrollArea *_area;
    // Parent of the bubbles built only to be measured; never shown, so they load nothing.
    QWidget *_probeHost;
    std::vector<Row> _rows;
    // Top of each row, then the end of the last one.
    std::vector<int> _tops;
    int _layoutWidth = 0;
    // The offset and width the built bubbles were last placed at.
    int _placedOffset = 0;
    int _placedWidth = 0;
    QString _languageCode;

    SharedList<ChatMessage> _shownList;
    bool _shownSending = false;

    // Following the bottom.
    bool _stickToBottom = true;
    bool _wasSending = false;
    bool _wasLoading = false;
    bool _loadJustFinished = false;
    bool _sendJustEnded = false;
    // The state changed while the list was hidden.
    bool _changedWhileHidden = false;
    int _bottomJumps = 0;
    bool _jumpQueued = false;
    bool _adjustingScroll = false;
    bool _layingOut = false;
    // A reply was streaming at the last update.
    bool _streaming = false;

    QTimer _updateTimer;
    QElapsedTimer _sinceUpdate;
    QTimer _refineTimer;
    int _refineCursor = -1;
    // The next step of the warm-up.
    int _warmUpStep = 0;
    // The row the keyboard walked to last.
    int _walkedRow = -1;
};

} // namespace zelko
