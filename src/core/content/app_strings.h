#pragma once

#include <QString>

namespace zelko {

// Every text of the interface, as a pair (English, Persian) chosen by the interface language, or as one
// fixed text where a screen shows the same words in both languages. Screens add their keys here.
struct AppStrings
{
    // True when the code, lower-cased, is "en".
    static bool isEn(const QString &languageCode);
    // `english` for English, `persian` for every other language code.
    static QString pick(const QString &languageCode, const QString &english, const QString &persian);

    // Shared by every screen.
    static QString commonMenu(const QString &languageCode);
    static QString commonClose(const QString &languageCode);
    static QString commonSave(const QString &languageCode);
    static QString commonCancel(const QString &languageCode);
    static QString commonCreate(const QString &languageCode);
    static QString commonDelete(const QString &languageCode);
    static QString commonLogout(const QString &languageCode);

    // Settings page.
    static QString settingsTitle(const QString &languageCode);
    static QString settingsProfile(const QString &languageCode);
    static QString settingsFirstName(const QString &languageCode);
    static QString settingsLastName(const QString &languageCode);
    static QString settingsEmail(const QString &languageCode);
    static QString settingsAddress(const QString &languageCode);
    static QString settingsPostalCode(const QString &languageCode);
    static QString settingsNationalId(const QString &languageCode);
    static QString settingsBirthDate(const QString &languageCode);
    static QString settingsBirthYear(const QString &languageCode);
    static QString settingsBirthMonth(const QString &languageCode);
    static QString settingsBirthDay(const QString &languageCode);
    static QString settingsOptionalMark(const QString &languageCode);
    static QString settingsSaveProfile(const QString &languageCode);
    static QString settingsProfileSaved(const QString &languageCode);
    static QString settingsSaveFailed(const QString &languageCode);
    static QString settingsLoadFailed(const QString &languageCode);
    static QString settingsAvatarPick(const QString &languageCode);
    static QString settingsAvatarLimit(const QString &languageCode);
    static QString settingsAvatarTooLarge(const QString &languageCode);
    static QString settingsAvatarUploadFailed(const QString &languageCode);
    // The button that reads the settings again after a failed read.
    static QString settingsLoadRetry(const QString &languageCode);
    // Label followed by the optional mark.
    static QString settingsLabelOptional(const QString &languageCode, const QString &label);

    // Plans and wallet page; sidebarPlans is also the sidebar's entry for it.
    static QString walletEyebrow(const QString &languageCode);
    static QString sidebarPlans(const QString &languageCode);
    static QString walletCurrentBalance(const QString &languageCode);
    static QString walletSubtitle(const QString &languageCode);
    static QString walletBuy(const QString &languageCode);
    static QString walletRateOnly(const QString &languageCode);
    static QString plansPaymentProcessing(const QString &languageCode);
    static QString plansLoadFailed(const QString &languageCode);
    static QString plansPaymentStartFailed(const QString &languageCode);
    static QString plansPaymentOpenFailed(const QString &languageCode);
    // The count (already formatted) followed by what it buys.
    static QString walletPackageUsageHint(const QString &languageCode, const QString &count);

    // Support dialog; sidebarSupport is also the sidebar's entry for it.
    static QString sidebarSupport(const QString &languageCode);
    static QString supportLead(const QString &languageCode);
    static QString supportNewTicket(const QString &languageCode);
    static QString supportNewTicketBlocked(const QString &languageCode);
    static QString supportOpenTitle(const QString &languageCode);
    static QString supportAnsweredTitle(const QString &languageCode);
    static QString supportEmptyInReview(const QString &languageCode);
    static QString supportEmptyAnswered(const QString &languageCode);
    static QString supportEmptyOpen(const QString &languageCode);
    static QString supportSubject(const QString &languageCode);
    static QString supportDepartment(const QString &languageCode);
    static QString supportMessage(const QString &languageCode);
    static QString supportSubmit(const QString &languageCode);
    static QString supportReply(const QString &languageCode);
    static QString supportSendReply(const QString &languageCode);
    static QString supportWaitingReview(const QString &languageCode);
    static QString supportCreated(const QString &languageCode);
    static QString supportReplied(const QString &languageCode);
    static QString supportValidationError(const QString &languageCode);
    static QString supportError(const QString &languageCode);
    // The built-in name of a known department key, or the key itself.
    static QString supportDepartmentLabel(const QString &languageCode, const QString &departmentKey);

    // Maintenance, forced update and the announcement banner: Persian in both languages.
    static QString maintenanceFallbackTitle();
    static QString maintenanceFallbackMessage();
    static QString maintenanceRetry();
    static QString maintenanceChecking();
    static QString forceUpdateTitle();
    static QString forceUpdateFallbackMessage();
    static QString forceUpdateCurrentVersion();
    static QString forceUpdateNewVersion();
    static QString forceUpdateDownload();
    static QString announcementClose();
    // Stands for a value that is missing.
    static QString missingValue();

    // Sign-in.
    static QString authMobileTitle(const QString &languageCode);
    static QString settingsMobile(const QString &languageCode);
    static QString authSendCode(const QString &languageCode);
    static QString authCodeLabel(const QString &languageCode);
    static QString authVerify(const QString &languageCode);
    static QString authChangeMobile(const QString &languageCode);
    static QString authSendCodeFailed(const QString &languageCode);
    static QString authVerifyFailed(const QString &languageCode);

    // Home shell and chat area.
    static QString newConversationTitle(const QString &languageCode);
    static QString emptyChatTitle(const QString &languageCode);
    static QString emptyChatSubtitle(const QString &languageCode);
    // Composer.
    static QString composerPlaceholder(const QString &languageCode);
    static QString composerModeInternet(const QString &languageCode);
    static QString composerModeDeepAnalysis(const QString &languageCode);
    static QString composerModeProgramming(const QString &languageCode);
    static QString composerUploadFailed(const QString &languageCode);
    // Names screen readers give the composer's icon buttons.
    static QString composerSend(const QString &languageCode);
    static QString composerAttach(const QString &languageCode);
    static QString composerStop(const QString &languageCode);
    static QString composerStopHint(const QString &languageCode);
    static QString composerTooManyFiles(const QString &languageCode, int limit);
    static QString chatDropFiles(const QString &languageCode);
    // The small mark under a reply whose reading ended early.
    static QString replyStopped(const QString &languageCode);
    static QString replyCut(const QString &languageCode);
    // What screen readers call the conversation, its messages' authors, and a reply that has ended.
    static QString messageListName(const QString &languageCode);
    static QString messageRoleUser(const QString &languageCode);
    static QString messageRoleAssistant(const QString &languageCode);
    static QString replyFinishedAnnouncement(const QString &languageCode);
    // The list of keyboard shortcuts.
    static QString shortcutsTitle(const QString &languageCode);
    static QString shortcutSend(const QString &languageCode);
    static QString shortcutNewLine(const QString &languageCode);
    static QString shortcutNewChat(const QString &languageCode);
    static QString shortcutFindConversation(const QString &languageCode);
    static QString shortcutCopyLastReply(const QString &languageCode);
    static QString shortcutStopReply(const QString &languageCode);
    static QString shortcutScrollPage(const QString &languageCode);
    static QString shortcutScrollEnds(const QString &languageCode);
    static QString shortcutWalkMessages(const QString &languageCode);
    static QString shortcutShowList(const QString &languageCode);
    // Message actions.
    static QString messageActionDownload(const QString &languageCode);
    static QString messageCopyDone(const QString &languageCode);
    static QString messageCopyFailed(const QString &languageCode);
    static QString messageCopyEmpty(const QString &languageCode);
    static QString messageDownloadDone(const QString &languageCode);
    static QString messageDownloadFailed(const QString &languageCode);
    static QString messageDownloadEmpty(const QString &languageCode);
    // Names screen readers give the copy and regenerate buttons, which show only an icon.
    static QString messageActionCopy(const QString &languageCode);
    static QString messageActionRegenerate(const QString &languageCode);

    // Sidebar.
    static QString sidebarNewChat(const QString &languageCode);
    static QString sidebarSearchPlaceholder(const QString &languageCode);
    static QString sidebarNoSearchResults(const QString &languageCode);
    static QString sidebarNoConversations(const QString &languageCode);
    static QString sidebarHelpRules(const QString &languageCode);
    static QString sidebarWalletBalance(const QString &languageCode);
    static QString planBasicFallback(const QString &languageCode);
    static QString conversationRename(const QString &languageCode);
    static QString conversationMove(const QString &languageCode);
    static QString conversationDelete(const QString &languageCode);
    // Shown under an expanded folder that holds no conversation.
    static QString sidebarEmptyFolder(const QString &languageCode);
    // Names screen readers give the sidebar's controls that show no text.
    static QString sidebarSearchToggle(const QString &languageCode);
    static QString sidebarOptions(const QString &languageCode);
    static QString sidebarConversations(const QString &languageCode);
    static QString sidebarAccount(const QString &languageCode);
    // Folder and conversation dialogs.
    static QString folderCreate(const QString &languageCode);
    static QString folderEdit(const QString &languageCode);
    static QString folderName(const QString &languageCode);
    static QString folderDeleteTitle(const QString &languageCode);
    static QString folderDeleteMessage(const QString &languageCode, const QString &folderName);
    static QString conversationRenameTitle(const QString &languageCode);
    static QString conversationRenameLabel(const QString &languageCode);
    static QString folderMoveTitle(const QString &languageCode);
    static QString folderNoFolder(const QString &languageCode);
    static QString folderCreateFirst(const QString &languageCode);
};

} // namespace zelko
