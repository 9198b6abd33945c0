// The operations the sidebar starts without waiting, and the dialog flows of its toolbar and menus.
// Each is a coroutine of its own: it keeps the sidebar by a guard and stops, after any wait, when the
// sidebar has gone. A failed operation is not shown; the flow ends there and the lists stay as the
// state leaves them.
#include "core/content/app_strings.h"
#include "widgets/choice_dialog.h"
#include "widgets/confirm_dialog.h"
#include "widgets/sidebar/zelko_sidebar.h"
#include "widgets/snack_bar.h"
#include "widgets/text_prompt_dialog.h"

#include <QPointer>

namespace zelko {

QCoro::Task<void> ZelkoSidebar::_runNewChat()
{
    try {
        co_await _state.startNewChat();
    } catch (...) {
        // Left as it was; nothing to show.
    }
}

QCoro::Task<void> ZelkoSidebar::_openConversation(QString conversationId)
{
    // A failed load is shown by the chat area; the operation itself does not fail.
    try {
        co_await _state.openConversation(std::move(conversationId));
    } catch (...) { }
}

QCoro::Task<void> ZelkoSidebar::_deleteConversation(QString conversationId)
{
    try {
        co_await _state.deleteConversation(std::move(conversationId));
    } catch (...) { }
}

QCoro::Task<void> ZelkoSidebar::_handleLogout()
{
    const QPointer<ZelkoSidebar> self(this);
    _setAccountPanelOpen(false);
    try {
        co_await _state.logout();
    } catch (...) { }
    if (self)
        _closeDrawer();
}

QCoro::Task<void> ZelkoSidebar::_createFolder()
{
    const QPointer<ZelkoSidebar> self(this);
    const QString language = _language();
    const std::optional<QString> answer
        = co_await TextPromptDialog::ask(this, AppStrings::folderCreate(language), QString(),
            AppStrings::folderName(language), AppStrings::commonCancel(language), AppStrings::commonCreate(language));
    if (!self || !answer || answer->isEmpty())
        co_return;
    try {
        co_await _state.createFolder(*answer);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    // The new folder opens; with several of that name, the last one in the list is taken for it.
    const FolderList folders = _state.folders();
    for (auto it = folders->crbegin(); it != folders->crend(); ++it) {
        if (it->name == *answer) {
            _expandedFolderIds.insert(it->id);
            _rebuildList();
            break;
        }
    }
}

QCoro::Task<void> ZelkoSidebar::_editFolder(ConversationFolder folder)
{
    const QPointer<ZelkoSidebar> self(this);
    const QString language = _language();
    const QString title = AppStrings::folderEdit(language);
    const QString hint = AppStrings::folderName(language);
    const QString cancel = AppStrings::commonCancel(language);
    const QString save = AppStrings::commonSave(language);
    const std::optional<QString> answer = co_await TextPromptDialog::ask(this, title, folder.name, hint, cancel, save);
    if (!self || !answer || answer->isEmpty())
        co_return;
    try {
        co_await _state.updateFolder(folder.id, *answer, folder.icon);
    } catch (...) { }
}

QCoro::Task<void> ZelkoSidebar::_deleteFolder(ConversationFolder folder)
{
    const QPointer<ZelkoSidebar> self(this);
    const QString language = _language();
    const QString title = AppStrings::folderDeleteTitle(language);
    const QString message = AppStrings::folderDeleteMessage(language, folder.name);
    const QString cancel = AppStrings::commonCancel(language);
    const QString remove = AppStrings::commonDelete(language);
    const std::optional<bool> confirmed = co_await ConfirmDialog::ask(this, title, message, cancel, remove);
    if (!self || confirmed != true)
        co_return;
    try {
        co_await _state.deleteFolder(folder.id);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    // A folder that later receives the same id starts collapsed.
    _expandedFolderIds.remove(folder.id);
    _rebuildList();
}

QCoro::Task<void> ZelkoSidebar::_renameConversation(Conversation conversation)
{
    const QPointer<ZelkoSidebar> self(this);
    const QString language = _language();
    const QString title = AppStrings::conversationRenameTitle(language);
    const QString hint = AppStrings::conversationRenameLabel(language);
    const QString cancel = AppStrings::commonCancel(language);
    const QString save = AppStrings::commonSave(language);
    const std::optional<QString> answer
        = co_await TextPromptDialog::ask(this, title, conversation.title, hint, cancel, save);
    if (!self || !answer || answer->isEmpty())
        co_return;
    try {
        co_await _state.renameConversation(conversation.id, *answer);
    } catch (...) { }
}

QCoro::Task<void> ZelkoSidebar::_moveConversation(Conversation conversation)
{
    const QPointer<ZelkoSidebar> self(this);
    const QString language = _language();
    const FolderList folders = _state.folders();
    if (folders->isEmpty()) {
        SnackBar::showNotice(this, AppStrings::folderCreateFirst(language));
        co_return;
    }
    QStringList choices { AppStrings::folderNoFolder(language) };
    for (const ConversationFolder &folder : *folders)
        choices.append(folder.name);
    const QString title = AppStrings::folderMoveTitle(language);
    const std::optional<int> chosen = co_await ChoiceDialog::ask(this, title, choices);
    if (!self || !chosen)
        co_return;
    const QString target = *chosen == 0 ? QString() : folders->at(*chosen - 1).id;
    // Nothing is sent for a move to where the conversation already is.
    if (target == conversation.folderId.value_or(QString()))
        co_return;
    const std::optional<QString> folderId = target.isEmpty() ? std::nullopt : std::optional<QString>(target);
    try {
        co_await _state.moveConversationToFolder(conversation.id, folderId);
    } catch (...) { }
}

} // namespace zelko
