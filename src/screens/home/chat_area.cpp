/*
 * Assembles the chat body in a vertical layout and keeps it in step with the application state.
 * Each state change requests a coalesced refresh, which rebuilds the announcement banner only when
 * its content changes, updates the error banner, picks loading, empty or message view, switches
 * the composer to the open conversation's draft and passes the composer its parameters. Composer
 * edits flow back to the draft store, the composer's actions go to the state, and file drops
 * anywhere on the area attach to the composer.
 */
#include "screens/home/chat_area.h"

#include "core/content/app_strings.h"
#include "core/layout/system_insets.h"
#include "core/text/assistant_content_sanitizer.h"
#include "core/text/generated_image_content.h"
#include "core/theme/progress_spinner.h"
#include "providers/app_state.h"
#include "screens/home/coalesced_refresh.h"
#include "screens/home/drop_hint.h"
#include "screens/home/empty_chat.h"
#include "screens/home/error_banner.h"
#include "screens/home/reply_announcer.h"
#include "screens/home/state_actions.h"
#include "widgets/app_announcement_banner.h"
#include "widgets/chat/message_list_view.h"
#include "widgets/composer/composer_bar.h"
#include "widgets/composer/composer_text_field.h"
#include "widgets/snack_bar.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMimeData>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zelko {

namespace {

constexpr int composerWidth = 860;

// The announcement as a whole: what the banner shows, so a new revision or text rebuilds it.
QString announcementKey(const RemoteAnnouncement &announcement)
{
    // The four fields are joined with one separator, so a change in the text, link or
    // dismissibility gives a different key and rebuilds the banner.
    return QStringList { announcement.title, announcement.message, announcement.url,
        announcement.dismissible ? QStringLiteral("1") : QStringLiteral("0") }
        .join(QChar(0x1F));
}

ComposerCallbacks composerCallbacks(AppState &state)
{
    ComposerCallbacks callbacks;
    // The callbacks hold a reference to the state, so the state must outlive the composer; submit
    // passes back whatever submitPrompt returns.
    callbacks.onSubmit = [&state](const QString &text, const QList<UserMessageAttachment> &attachments) {
        return state.submitPrompt(text, attachments);
    };
    callbacks.onToggleMode = [&state](const QString &mode) { state.toggleMode(mode); };
    callbacks.onStop = [&state] { state.stopReply(); };
    return callbacks;
}

} // namespace

ChatArea::ChatArea(AppState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _layout(new QVBoxLayout(this))
    , _error(new ErrorBanner)
    , _main(new QStackedWidget)
    , _loading(new QWidget)
    , _empty(new EmptyChat)
    , _messages(new MessageListView(state))
    , _composer(new ComposerBar(composerCallbacks(state)))
    , _announcer(new ReplyAnnouncer(state, this))
    , _dropHint(new DropHint(this))
{
    // Without this the drag handlers below would never be called.
    setAcceptDrops(true);
    setAutoFillBackground(true);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);

    _error->setObjectName(QStringLiteral("chatError"));
    _error->hide();
    // Closing the error banner clears the state's messages.
    connect(_error, &ErrorBanner::closeRequested, this, [this] { _state.clearMessages(); });

    auto *spinner = new ProgressSpinner(36, 3);
    spinner->setObjectName(QStringLiteral("chatLoading"));
    auto *loadingLayout = new QGridLayout(_loading);
    loadingLayout->addWidget(spinner, 0, 0, Qt::AlignCenter);
    // mainView tells the views apart by comparing the current widget against these three.
    _main->addWidget(_loading);
    _main->addWidget(_empty);
    _main->addWidget(_messages);

    // Wide windows keep the composer at a reading width in the middle.
    _composer->setObjectName(QStringLiteral("chatComposer"));
    _composer->setMaximumWidth(composerWidth);
    auto *composerRow = new QWidget;
    auto *composerLayout = new QHBoxLayout(composerRow);
    composerLayout->setContentsMargins(0, 0, 0, 0);
    composerLayout->addWidget(_composer);

    _layout->addWidget(_error);
    _layout->addWidget(_main, 1);
    // The composer row is wrapped so it stays clear of the system's bottom inset.
    _layout->addWidget(new SystemBottomInset(composerRow));

    // Every change of the composer is the open conversation's draft at once; the store writes it soon.
    connect(_composer, &ComposerBar::draftChanged, this, [this] {
        // Before the first _followDraft the key is empty, so edits made then are not stored.
        if (_draftKey)
            _state.draftStore().setDraft(*_draftKey, _composer->draft());
    });
    _installScrollKeys();

    // The first refresh runs at once so the area is current before any state change arrives.
    auto *coalesced = new CoalescedRefresh([this] { refresh(); }, this);
    connect(&_state, &AppState::changed, coalesced, &CoalescedRefresh::request);
    refresh();
}

void ChatArea::_installScrollKeys()
{
    // Wherever the keyboard is in the chat (the prompt included), these keys move the conversation.
    const QList<std::pair<QKeySequence, std::function<void()>>> keys {
        { QKeySequence(Qt::Key_PageUp), [this] { _messages->scrollPages(-1); } },
        { QKeySequence(Qt::Key_PageDown), [this] { _messages->scrollPages(1); } },
        { QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { _messages->scrollToStart(); } },
        { QKeySequence(Qt::CTRL | Qt::Key_End), [this] { _messages->scrollToEnd(); } },
    };
    for (const auto &[key, action] : keys) {
        auto *shortcut = new QShortcut(key, this);
        // The shortcuts fire only while focus is inside this area or one of its children.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    }
}

void ChatArea::_followDraft()
{
    // No open conversation gives the key "", the new-chat draft; the first call always differs
    // because _draftKey starts empty.
    const QString key = _state.activeConversationId().value_or(QString());
    if (_draftKey == key)
        return;
    // The key is updated before the composer is loaded, so any draftChanged raised by setDraft is
    // stored under the new conversation.
    _draftKey = key;
    _composer->setDraft(_state.draftStore().draft(key));
}

void ChatArea::copyLastReply()
{
    const MessageList messages = _state.messages();
    QString text;
    // Scans from the newest message: for instance, if the newest reply is a generated image and
    // the one before it sanitizes to "Hi", "Hi" is copied; replies still streaming are skipped
    // too.
    for (auto it = messages->crbegin(); it != messages->crend(); ++it) {
        if (it->role != u"assistant" || it->isStreaming || GeneratedImageContent::isGeneratedImage(it->content))
            continue;
        text = AssistantContentSanitizer::sanitize(it->content).trimmed();
        if (!text.isEmpty())
            break;
    }
    const QString language = _state.languageCode();
    if (text.isEmpty()) {
        SnackBar::showNotice(this, AppStrings::messageCopyEmpty(language));
        return;
    }
    // Only a non-empty reply reaches the clipboard; otherwise the clipboard is left as it was.
    QGuiApplication::clipboard()->setText(text);
    SnackBar::showNotice(this, AppStrings::messageCopyDone(language));
}

bool ChatArea::_acceptsDrag(const QMimeData *data) const
{
    // A drag is taken only when the composer can attach right now and it carries at least one
    // local file.
    return _composer->canAttach() && !localFilesOf(data).isEmpty();
}

void ChatArea::dragEnterEvent(QDragEnterEvent *event)
{
    // Not accepting leaves the drag refused here and the hint hidden.
    if (!_acceptsDrag(event->mimeData()))
        return;
    event->acceptProposedAction();
    _dropHint->setText(AppStrings::chatDropFiles(_state.languageCode()));
    // The hint covers the whole area; resizeEvent keeps it sized during the drag.
    _dropHint->setGeometry(rect());
    _dropHint->raise();
    _dropHint->show();
}

void ChatArea::dragMoveEvent(QDragMoveEvent *event)
{
    if (_acceptsDrag(event->mimeData()))
        event->acceptProposedAction();
}

void ChatArea::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    _dropHint->hide();
}

void ChatArea::dropEvent(QDropEvent *event)
{
    // The hint is hidden whether or not the drop is taken.
    _dropHint->hide();
    if (!_acceptsDrag(event->mimeData()))
        return;
    event->acceptProposedAction();
    _composer->attachFiles(localFilesOf(event->mimeData()));
}

void ChatArea::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _dropHint->setGeometry(rect());
}

ChatArea::MainView ChatArea::mainView() const
{
    if (_main->currentWidget() == _loading)
        return MainView::loading;
    return _main->currentWidget() == _empty ? MainView::empty : MainView::messages;
}

void ChatArea::refresh()
{
    const QString language = _state.languageCode();
    _refreshBanner();

    const auto &error = _state.errorMessage();
    if (error)
        _error->setMessage(*error, language);
    _error->setVisible(error.has_value());

    // The empty chat is told of a language only when it differs from the last one seen.
    if (language != _language) {
        _language = language;
        _empty->setLanguage(language);
    }
    // Loading takes precedence over the empty greeting, which in turn precedes the message list.
    if (_state.isLoadingConversation())
        _main->setCurrentWidget(_loading);
    else if (_state.messageCount() == 0)
        _main->setCurrentWidget(_empty);
    else
        _main->setCurrentWidget(_messages);

    _followDraft();
    const RemoteFeatures &features = _state.remoteConfig().features;
    _composer->setParameters({
        .languageCode = language,
        .isSending = _state.isSending(),
        .isLoadingConversation = _state.isLoadingConversation(),
        .webSearchEnabled = false,
        .deepAnalysisEnabled = _state.deepAnalysisEnabled(),
        .programmingEnabled = _state.programmingEnabled(),
        .chatEnabled = features.chat,
        .attachmentsEnabled = features.attachments,
    });
}

void ChatArea::_refreshBanner()
{
    const bool show = _state.showAnnouncementBanner();
    const QString key = show ? announcementKey(_state.remoteConfig().announcement) : QString();
    // A hidden banner has key "", so the banner is rebuilt only when it is shown or hidden, or its
    // content changes.
    if (show && _banner && key == _bannerKey)
        return;
    if (_banner) {
        _layout->removeWidget(_banner);
        // deleteLater is used so the banner, which may be running its own dismiss callback, is not
        // deleted during that call.
        _banner->deleteLater();
        _banner = nullptr;
    }
    _bannerKey = key;
    if (!show)
        return;
    _banner = new AppAnnouncementBanner(
        _state.remoteConfig().announcement, [this] { StateActions::dismissAnnouncement(_state); });
    _banner->setObjectName(QStringLiteral("chatAnnouncement"));
    // Index 0 puts the banner above the error banner.
    _layout->insertWidget(0, _banner);
}

} // namespace zelko
