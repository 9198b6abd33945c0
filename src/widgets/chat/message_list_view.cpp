#include "widgets/chat/message_list_view.h"

#include "core/content/app_strings.h"
#include "providers/app_state.h"
#include "widgets/chat/chat_warm_up.h"
#include "widgets/chat/message_bubble.h"
#include "widgets/chat/message_height_estimate.h"
#include "widgets/chat/message_scroll_area.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace zelko {

namespace {

constexpr int frameMs = 16;
// A growing reply is shown every third frame: reading, cleaning, parsing and painting it cost per
// update, and words arriving twenty times a second read as smoothly as sixty.
constexpr int streamingFrameMs = 50;
// Idle measuring works in slices this long, so it never costs a frame.
constexpr int refineSliceMs = 4;
// Replies longer than this keep their estimate until they come near the viewport: laying one out
// whole would cost a frame.
constexpr qsizetype largestProbedReply = 16000;

bool sameMessage(const ChatMessage &a, const ChatMessage &b)
{
    return a.role == b.role && a.isStreaming == b.isStreaming && a.end == b.end
        && ((a.content.constData() == b.content.constData() && a.content.size() == b.content.size())
            || a.content == b.content);
}

// Bubbles that would fetch images as soon as they are made are not made just to be measured.
bool probeable(const ChatMessage &message)
{
    if (message.content.size() > largestProbedReply)
        return false;
    return !QStringView(message.content).trimmed().startsWith(u'{');
}

} // namespace

MessageListView::MessageListView(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _area(new MessageScrollArea(this))
    , _probeHost(new QWidget(this))
    , _languageCode(state.languageCode())
{
    _probeHost->hide();
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(AppStrings::messageListName(_languageCode));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_area);

    _updateTimer.setSingleShot(true);
    connect(&_updateTimer, &QTimer::timeout, this, &MessageListView::_applyState);
    _refineTimer.setSingleShot(true);
    connect(&_refineTimer, &QTimer::timeout, this, &MessageListView::_refineStep);

    connect(scrollBar(), &QScrollBar::valueChanged, this, &MessageListView::_onUserScroll);
    connect(_area, &MessageScrollArea::viewportResized, this, [this] { _layout(_anchor()); });
    connect(_area, &MessageScrollArea::layoutRequested, this, [this] { _layout(_anchor()); });
    connect(_area, &MessageScrollArea::framePainted, this, &MessageListView::_afterFrame);
    connect(&_state, &AppState::changed, this, &MessageListView::_onAppStateChanged);

    _wasSending = _state.isSending();
    _wasLoading = _state.isLoadingConversation();
    _applyState();
}

MessageListView::~MessageListView() = default;

QScrollBar *MessageListView::scrollBar() const
{
    return _area->verticalScrollBar();
}

QWidget *MessageListView::viewport() const
{
    return _area->viewport();
}

MessageBubble *MessageListView::bubbleAt(int index) const
{
    return index >= 0 && index < rowCount() ? _rows[std::size_t(index)].bubble : nullptr;
}

int MessageListView::builtBubbleCount() const
{
    return int(std::count_if(_rows.begin(), _rows.end(), [](const Row &row) { return row.bubble != nullptr; }));
}

bool MessageListView::isRefined() const
{
    return std::all_of(_rows.begin(), _rows.end(), [](const Row &row) { return row.exact; });
}

void MessageListView::flush()
{
    _updateTimer.stop();
    _applyState();
}

// Every announcement is noted at once, so no start of a send and no end of a load is missed; reading
// the messages and placing the bubbles waits for the next frame, so a burst costs one update.
void MessageListView::_onAppStateChanged()
{
    const bool sending = _state.isSending();
    const bool loading = _state.isLoadingConversation();
    if (sending && !_wasSending)
        _stickToBottom = true;
    // A reply that ends gains its actions (and maybe a mark) below: a list following it shows them.
    if (_wasSending && !sending)
        _sendJustEnded = true;
    if (_wasLoading && !loading)
        _loadJustFinished = true;
    _wasSending = sending;
    _wasLoading = loading;
    // Hidden behind the chat's loading or empty page, the list has no width of its own yet (or an old
    // one): it takes the messages when it is shown, and measures them once, at the width it shows.
    if (!isVisible()) {
        _changedWhileHidden = true;
        return;
    }
    if (_updateTimer.isActive())
        return;
    const int interval = _streaming ? streamingFrameMs : frameMs;
    const qint64 since = _sinceUpdate.isValid() ? _sinceUpdate.elapsed() : interval;
    _updateTimer.start(int(std::max<qint64>(0, interval - since)));
}

void MessageListView::_applyState()
{
    _sinceUpdate.start();
    const MessageList messages = _state.messages();
    const bool sending = _state.isSending();
    const bool loading = _state.isLoadingConversation();
    const Anchor kept = _anchor();

    if (const QString language = _state.languageCode(); language != _languageCode) {
        _languageCode = language;
        setAccessibleName(AppStrings::messageListName(language));
        _dropAllBubbles();
    }
    if (messages != _shownList || sending != _shownSending) {
        _shownList = messages;
        _shownSending = sending;
        _syncRows(*messages, sending);
    }

    const bool streaming
        = std::any_of(messages->cbegin(), messages->cend(), [](const ChatMessage &m) { return m.isStreaming; });
    _streaming = streaming;
    const bool loadJustFinished = std::exchange(_loadJustFinished, false);
    const bool sendJustEnded = std::exchange(_sendJustEnded, false);
    const bool follow = _stickToBottom && (sending || streaming || loadJustFinished || sendJustEnded)
        && !messages->isEmpty() && !loading;
    _layout(follow ? Anchor {} : kept);
    if (follow)
        _scrollToBottom();
}

void MessageListView::_syncRows(const QList<ChatMessage> &messages, bool sending)
{
    qsizetype lastAssistant = -1;
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        if (messages[i].role == u"assistant") {
            lastAssistant = i;
            break;
        }
    }
    const bool actionsShown = lastAssistant >= 0 && !messages[lastAssistant].isStreaming && !sending;

    for (std::size_t i = messages.size(); i < _rows.size(); ++i)
        _drop(_rows[i]);
    _rows.resize(std::size_t(messages.size()));
    for (qsizetype i = 0; i < messages.size(); ++i) {
        Row &row = _rows[std::size_t(i)];
        const ChatMessage &message = messages[i];
        const bool showActions = actionsShown && i == lastAssistant;
        if (row.bubble && row.message.role != message.role)
            _drop(row);
        const bool unchanged
            = sameMessage(row.message, message) && row.showActions == showActions && (row.height > 0 || row.exact);
        row.message = message;
        if (unchanged)
            continue;
        row.showActions = showActions;
        row.exact = false;
        _refineCursor = std::max(_refineCursor, int(i));
        // A built bubble takes the change in place (a growing reply re-parses only its tail) and is
        // measured again in the layout.
        if (row.bubble)
            row.bubble->setMessage(message, showActions);
        else if (_layoutWidth > 0)
            row.height = estimateMessageHeight(message, showActions, _layoutWidth);
    }
}

MessageListView::Anchor MessageListView::_anchor() const
{
    const QScrollBar *bar = scrollBar();
    if (_rows.empty() || _tops.size() != _rows.size() + 1 || bar->value() >= bar->maximum())
        return Anchor {};
    const int offset = bar->value();
    // The first row that begins in the viewport, so that a row cut by its top edge may still grow
    // above it without moving what is read; else the row that fills the viewport.
    const auto starting = std::lower_bound(_tops.begin(), _tops.end() - 1, offset);
    if (starting != _tops.end() - 1 && *starting < offset + _area->viewport()->height())
        return Anchor { false, int(starting - _tops.begin()), offset - *starting };
    const auto found = std::upper_bound(_tops.begin() + 1, _tops.end(), offset);
    const int row = std::min(int(found - _tops.begin()) - 1, int(_rows.size()) - 1);
    return Anchor { false, row, offset - _tops[std::size_t(row)] };
}

void MessageListView::_computeTops()
{
    _tops.resize(_rows.size() + 1);
    int y = paddingY;
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        _tops[i] = y;
        y += _rows[i].height;
    }
    _tops[_rows.size()] = y;
}

int MessageListView::_offsetFor(const Anchor &anchor) const
{
    const int total = _tops.back() + paddingY;
    const int maximum = std::max(0, total - _area->viewport()->height());
    if (anchor.bottom || anchor.row >= int(_rows.size()))
        return maximum;
    return std::clamp(_tops[std::size_t(anchor.row)] + anchor.delta, 0, maximum);
}

MessageBubble *MessageListView::_build(int index, int offset)
{
    Row &row = _rows[std::size_t(index)];
    const int width = _layoutWidth;
    auto *bubble = new MessageBubble(_state, row.message, row.showActions, _area->viewport());
    bubble->setGeometry(0, _tops[std::size_t(index)] - offset, width, std::max(1, row.height));
    // Only the part inside the viewport is laid out now; the rest follows in idle time.
    bubble->prepare(QRect(0, offset - _tops[std::size_t(index)], width, _area->viewport()->height()));
    row.bubble = bubble;
    connect(bubble, &MessageBubble::walkRequested, this, [this, bubble](int step) {
        for (std::size_t i = 0; i < _rows.size(); ++i) {
            if (_rows[i].bubble == bubble)
                return focusMessage(int(i) + step);
        }
    });
    return bubble;
}

void MessageListView::_drop(Row &row)
{
    if (!row.bubble)
        return;
    MessageBubble *bubble = std::exchange(row.bubble, nullptr);
    bubble->hide();
    // It may be the sender of what led here (a click on its actions).
    bubble->deleteLater();
}

void MessageListView::_dropAllBubbles()
{
    for (Row &row : _rows) {
        _drop(row);
        row.exact = false;
    }
    _refineCursor = int(_rows.size()) - 1;
}

void MessageListView::_layout(const Anchor &anchor)
{
    QWidget *viewport = _area->viewport();
    const int width = viewport->width();
    const int height = viewport->height();
    if (width <= 0 || _layingOut)
        return;
    // Geometry set here makes bubbles ask to be measured again; that request is this very layout.
    _layingOut = true;
    if (width != _layoutWidth) {
        _layoutWidth = width;
        for (Row &row : _rows) {
            row.exact = false;
            if (!row.bubble)
                row.height = estimateMessageHeight(row.message, row.showActions, width);
        }
        _refineCursor = int(_rows.size()) - 1;
    }

    // What is shown first: the bubbles in view are built and measured until the view is filled by
    // measured bubbles (a few rounds at most, since estimates only approach).
    int offset = 0;
    for (int round = 0; round < 4; ++round) {
        for (Row &row : _rows) {
            if (row.bubble)
                row.height = row.bubble->heightForWidth(width);
        }
        _computeTops();
        offset = _offsetFor(anchor);
        // Built bubbles lay out the part that will be in view, so their heights are exact there and
        // the frame is placed once (a reply grown at the bottom is otherwise measured again after it
        // has been shown, and the list moves twice). Another round follows when a bubble was
        // measured anew or built.
        bool changed = false;
        const auto inView = std::upper_bound(_tops.begin() + 1, _tops.end(), offset);
        for (auto i = std::size_t(inView - _tops.begin()) - 1; i < _rows.size() && _tops[i] < offset + height; ++i) {
            Row &row = _rows[i];
            if (!row.bubble)
                continue;
            row.bubble->prepare(QRect(0, offset - _tops[i], width, height));
            changed = changed || row.bubble->heightForWidth(width) != row.height;
        }
        const int overscan = height / 2;
        auto first = std::upper_bound(_tops.begin() + 1, _tops.end(), offset - overscan);
        for (int i = int(first - _tops.begin()) - 1; i >= 0 && i < int(_rows.size()); ++i) {
            if (_tops[std::size_t(i)] > offset + height + overscan)
                break;
            Row &row = _rows[std::size_t(i)];
            if (row.bubble || row.height <= 0)
                continue;
            _build(i, offset);
            changed = true;
        }
        if (!changed)
            break;
    }
    for (Row &row : _rows) {
        if (row.bubble)
            row.height = row.bubble->heightForWidth(width);
    }
    _computeTops();
    offset = _offsetFor(anchor);

    // Far bubbles go; their measured height stays.
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        Row &row = _rows[i];
        // The message the keyboard is on stays, or the keyboard would fall out of the list.
        if (row.bubble && (_tops[i + 1] < offset - height || _tops[i] > offset + 2 * height) && !row.bubble->hasFocus())
            _drop(row);
    }

    QScrollBar *bar = scrollBar();
    _adjustingScroll = true;
    _area->setScrollExtent(height, std::max(0, _tops.back() + paddingY - height), offset);
    _adjustingScroll = false;
    offset = bar->value();

    // The bubbles follow the offset by a shift of what is already painted, so following a growing
    // reply or scrolling paints only the strip that comes into view.
    if (const int shift = _placedOffset - offset; shift != 0 && _placedWidth == width)
        viewport->scroll(0, shift);
    _placedOffset = offset;
    _placedWidth = width;
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        Row &row = _rows[i];
        if (!row.bubble)
            continue;
        row.bubble->setGeometry(0, _tops[i] - offset, width, row.height);
        if (row.bubble->isHidden())
            row.bubble->show();
    }
    _layingOut = false;
    // Measuring in idle time begins once what was just placed is painted (or a frame later, when
    // nothing was to be painted): a first slice before that paint would hold back the first frame of
    // a conversation opened.
    if (!_refineTimer.isActive() && !isRefined())
        _refineTimer.start(frameMs);
}

void MessageListView::focusMessage(int index)
{
    if (_rows.empty() || _layoutWidth <= 0 || _tops.size() != _rows.size() + 1)
        return;
    index = std::clamp(index, 0, int(_rows.size()) - 1);
    const int height = _area->viewport()->height();
    const int offset = scrollBar()->value();
    const int top = _tops[std::size_t(index)];
    const int rowHeight = _tops[std::size_t(index) + 1] - top;
    Anchor anchor = _anchor();
    // Walking up shows a message from its top, walking down to its bottom; one taller than the view
    // is shown from its top.
    if (top < offset || rowHeight > height)
        anchor = Anchor { false, index, 0 };
    else if (top + rowHeight > offset + height)
        anchor = Anchor { false, index, rowHeight - height };
    _layout(anchor);
    _stickToBottom = scrollBar()->value() >= scrollBar()->maximum() - stickDistance;
    _walkedRow = index;
    if (MessageBubble *bubble = bubbleAt(index))
        bubble->setFocus(Qt::OtherFocusReason);
}

int MessageListView::focusedMessage() const
{
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        if (_rows[i].bubble && _rows[i].bubble->hasFocus())
            return int(i);
    }
    return -1;
}

void MessageListView::scrollPages(int pages)
{
    QScrollBar *bar = scrollBar();
    bar->setValue(bar->value() + pages * bar->pageStep());
}

void MessageListView::scrollToStart()
{
    scrollBar()->setValue(0);
}

void MessageListView::scrollToEnd()
{
    scrollBar()->setValue(scrollBar()->maximum());
    _layout(Anchor {});
}

void MessageListView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (!_rows.empty())
        focusMessage(_walkedRow >= 0 && _walkedRow < int(_rows.size()) ? _walkedRow : int(_rows.size()) - 1);
}

bool MessageListView::focusNextPrevChild(bool next)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        return QWidget::focusNextPrevChild(next);
    // Within the list Tab goes from the message walked to, through its action buttons, out of the list.
    const int row = _walkedRow;
    MessageBubble *bubble = bubbleAt(row);
    const QList<QWidget *> buttons = bubble ? bubble->actionButtons() : QList<QWidget *>();
    const qsizetype at = focus == bubble ? -1 : buttons.indexOf(focus);
    if (bubble && (focus == bubble || at >= 0)) {
        const qsizetype to = next ? at + 1 : at - 1;
        if (to >= 0 && to < buttons.size()) {
            buttons.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        if (!next && to == -1) {
            bubble->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    // Out of the list: the nearest control before or after it that takes Tab.
    for (QWidget *candidate = next ? nextInFocusChain() : previousInFocusChain(); candidate && candidate != this;
         candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain()) {
        const bool takesTab = (candidate->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        if (!isAncestorOf(candidate) && takesTab && candidate->isVisible() && candidate->isEnabled()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void MessageListView::_onUserScroll(int value)
{
    if (_adjustingScroll)
        return;
    _stickToBottom = value >= scrollBar()->maximum() - stickDistance;
    // A jump still due from before must not take the reader back down.
    if (!_stickToBottom)
        _bottomJumps = 0;
    _layout(_anchor());
}

// The jumps ride on the frames the change itself brings; a list already at its end draws none.
void MessageListView::_scrollToBottom()
{
    _bottomJumps = 2;
}

void MessageListView::_afterFrame()
{
    if (_refineTimer.isActive())
        _refineTimer.start(0);
    if (_bottomJumps <= 0 || _jumpQueued)
        return;
    _jumpQueued = true;
    QTimer::singleShot(0, this, &MessageListView::_jumpToBottom);
}

// Content laid out one frame later (a reply applied at the next frame) is reached by the second jump.
void MessageListView::_jumpToBottom()
{
    _jumpQueued = false;
    if (_bottomJumps <= 0)
        return;
    --_bottomJumps;
    if (!isVisible() || _rows.empty()) {
        _bottomJumps = 0;
        return;
    }
    _layout(Anchor {});
}

int MessageListView::_nextUnrefined()
{
    for (int pass = 0; pass < 2; ++pass) {
        for (; _refineCursor >= 0; --_refineCursor) {
            if (_refineCursor < int(_rows.size()) && !_rows[std::size_t(_refineCursor)].exact)
                return _refineCursor;
        }
        // Rows changed behind the cursor are found on a second pass from the end.
        _refineCursor = int(_rows.size()) - 1;
        if (isRefined())
            return -1;
    }
    return -1;
}

void MessageListView::_refineStep()
{
    if (_layoutWidth <= 0 || _rows.empty())
        return;
    const Anchor kept = _anchor();
    QElapsedTimer slice;
    slice.start();
    bool changed = false;
    while (slice.elapsed() < refineSliceMs) {
        const int index = _nextUnrefined();
        if (index < 0)
            break;
        Row &row = _rows[std::size_t(index)];
        row.exact = true;
        int height = row.height;
        if (row.bubble) {
            // A built bubble's Markdown refines itself in slices and asks to be measured again.
            height = row.bubble->heightForWidth(_layoutWidth);
        } else if (probeable(row.message)) {
            MessageBubble probe(_state, row.message, row.showActions, _probeHost);
            probe.setGeometry(0, 0, _layoutWidth, std::max(1, row.height));
            probe.prepare(QRect(0, 0, _layoutWidth, 1 << 24));
            height = probe.heightForWidth(_layoutWidth);
        }
        if (height != row.height) {
            row.height = height;
            changed = true;
        }
    }
    if (changed)
        _layout(kept);
    if (!isRefined())
        _refineTimer.start(0);
}

void MessageListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (std::exchange(_changedWhileHidden, false)) {
        _updateTimer.stop();
        _applyState();
        return;
    }
    _layout(_anchor());
}

void MessageListView::warmUp()
{
    // Once anything is shown or on its way, its own first paint does the same, and a warm-up then
    // would only hold that back.
    if (!_rows.empty() || _state.isSending() || _state.isLoadingConversation())
        return;
    if (warmUpChatRendering(_state, _probeHost, isVisible() ? width() : window()->width(), _warmUpStep++))
        QTimer::singleShot(0, this, &MessageListView::warmUp);
}

void MessageListView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Heights follow the fonts and the direction; colours are read when painting.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
        _dropAllBubbles();
        _layout(_anchor());
    }
}

} // namespace zelko
