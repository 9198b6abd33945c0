#pragma once

#include "core/text/generated_image_content.h"
#include "core/text/streamed_reply_cleaner.h"
#include "models/chat_message.h"

#include <QWidget>

class QLabel;

namespace zelko {

class AppState;
class GeneratedImageBody;
class MarkdownView;
class MessageActions;
class TypingIndicator;
class UserMessageBody;

// One message of the conversation, as wide as the list: the user's prompt on a grey card at the right
// edge, a reply on a card of the page colour at the left edge (in both languages), at most 88 % of
// the width wide. A reply shows its cleaned Markdown, its generated image, or typing dots while
// nothing has arrived; a finished reply with nothing to show takes no space. Under the last finished
// reply stand its actions.
//
// A message that changes keeps its bubble: a growing reply hands its text to the same Markdown view,
// which re-parses only the tail.
class MessageBubble : public QWidget
{
    Q_OBJECT

public:
    enum class BodyKind
    {
        none,
        image,
        markdown,
        typing,
        user
    };

    static constexpr qreal widthShare = 0.88;
    static constexpr qreal radius = 14;
    // How far the shadow and the focus ring reach outside the card.
    static constexpr int shadowReach = 6;
    static constexpr int paddingX = 14;
    static constexpr int paddingY = 12;
    static constexpr int marginY = 6;
    // Between the card and the edge of the list.
    static constexpr int marginX = 12;
    static constexpr int actionsGap = 10;
    // Between the body and the mark of a reply that ended early.
    static constexpr int endMarkGap = 8;

    MessageBubble(AppState &state, const ChatMessage &message, bool showActions, QWidget *parent = nullptr);
    ~MessageBubble() override;

    // Takes the message's new state; the body is updated in place when its kind stays.
    void setMessage(const ChatMessage &message, bool showActions);

Q_SIGNALS:
    // The keyboard asks for the message `step` places away (-1 before, +1 after).
    void walkRequested(int step);

public:
    const ChatMessage &message() const { return _message; }
    bool showsActions() const { return _actions != nullptr; }
    bool isUser() const { return _message.role == u"user"; }
    bool isDrawn() const { return _kind != BodyKind::none; }
    BodyKind bodyKind() const { return _kind; }
    // What a reply shows: its content cleaned of leaked reasoning; a prompt's content as stored.
    const QString &shownText() const { return _shownText; }

    MarkdownView *markdownView() const { return _markdown; }
    TypingIndicator *typingIndicator() const { return _typing; }
    GeneratedImageBody *imageBody() const { return _image; }
    UserMessageBody *userBody() const { return _user; }
    MessageActions *actions() const { return _actions; }
    // The buttons under the reply, in order, that take the keyboard now.
    QList<QWidget *> actionButtons() const;
    // The "stopped" or "cut" mark under a reply that ended early, else null.
    QLabel *endMark() const { return _endMark; }
    // The card at the bubble's current width.
    QRect cardRect() const { return _cardRect(width()); }

    // The largest width an image may take in a list `listWidth` wide.
    static int imageLimit(int listWidth);

    // Lays out now the part of the body that lies in `region` (bubble coordinates) rather than when
    // it is first painted, so its height is exact there.
    void prepare(const QRect &region);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Up and Down walk to the message before or after, when the keyboard is on a message.
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QWidget *_body() const;
    void _apply(bool showActions);
    void _buildBody(BodyKind kind, const ParsedGeneratedImage &reading);
    void _syncActions(bool showActions, const ParsedGeneratedImage &reading);
    // The width of the card's content at a list width.
    int _contentWidth(int width) const;
    QRect _cardRect(int width) const;
    void _place();
    void _placeLater();
    void _syncEndMark();
    // Tab moves between messages through the list, not through every reply's parts: they take the
    // keyboard on a click, and the list hands it to the actions of the message walked to.
    void _keepPartsOutOfTheTabChain(QWidget *root);
    // What a screen reader says of the message: who wrote it, and its text.
    void _syncAccessibleText();

    AppState &_state;
    ChatMessage _message;
    QString _shownText;
    // Cleans a reply while it streams in, at the cost of what arrived since the last update.
    StreamedReplyCleaner _streamCleaner;
    BodyKind _kind = BodyKind::none;
    MarkdownView *_markdown = nullptr;
    TypingIndicator *_typing = nullptr;
    GeneratedImageBody *_image = nullptr;
    UserMessageBody *_user = nullptr;
    MessageActions *_actions = nullptr;
    QLabel *_endMark = nullptr;
    QRect _paintedCard;
    bool _placeQueued = false;
};

} // namespace zelko
