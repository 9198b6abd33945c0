/*
 * Supplies the texts of the sidebar and of the conversation and folder dialogs as AppStrings
 * static methods. Most methods pass an English and a Persian literal, with the language code, to
 * pick. folderDeleteMessage instead tests isEn itself and fills the folder name into only the text
 * it returns. Some Persian texts are shared by two methods whose English texts differ, so editing
 * one copy does not change the other.
 */
#include "core/content/app_strings.h"

namespace zelko {

QString AppStrings::sidebarNewChat(const QString &languageCode)
{
    // The leading plus sign is part of the string in both languages. shortcutNewChat carries the
    // same words without it.
    return pick(languageCode, QStringLiteral("+ New chat"), QStringLiteral("+ گفتگوی جدید"));
}

QString AppStrings::sidebarSearchPlaceholder(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Search conversations..."), QStringLiteral("جستجو در گفتگوها..."));
}

QString AppStrings::sidebarNoSearchResults(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("No results found"), QStringLiteral("نتیجه‌ای یافت نشد"));
}

QString AppStrings::sidebarNoConversations(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("No conversations yet"), QStringLiteral("هنوز گفتگویی ندارید"));
}

QString AppStrings::sidebarHelpRules(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Rules & guide"), QStringLiteral("قوانین و راهنما"));
}

QString AppStrings::sidebarWalletBalance(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Wallet balance"), QStringLiteral("موجودی کیف پول"));
}

// Takes no plan data and returns the same word on every call, whichever plan a caller is showing.
QString AppStrings::planBasicFallback(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Basic"), QStringLiteral("پایه"));
}

QString AppStrings::conversationRename(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Edit title"), QStringLiteral("ویرایش عنوان"));
}

QString AppStrings::conversationMove(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Move to folder"), QStringLiteral("انتقال به پوشه"));
}

QString AppStrings::conversationDelete(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Delete conversation"), QStringLiteral("حذف گفتگو"));
}

QString AppStrings::sidebarEmptyFolder(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Empty"), QStringLiteral("خالی"));
}

QString AppStrings::sidebarSearchToggle(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Search"), QStringLiteral("جستجو"));
}

QString AppStrings::sidebarOptions(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("More options"), QStringLiteral("گزینه‌های بیشتر"));
}

QString AppStrings::sidebarConversations(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Conversations"), QStringLiteral("گفتگوها"));
}

QString AppStrings::sidebarAccount(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Account"), QStringLiteral("حساب کاربری"));
}

QString AppStrings::folderCreate(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Create folder"), QStringLiteral("ساخت پوشه"));
}

QString AppStrings::folderEdit(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Edit folder"), QStringLiteral("ویرایش پوشه"));
}

QString AppStrings::folderName(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Folder name"), QStringLiteral("نام پوشه"));
}

QString AppStrings::folderDeleteTitle(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Delete folder"), QStringLiteral("حذف پوشه"));
}

QString AppStrings::folderDeleteMessage(const QString &languageCode, const QString &folderName)
{
    // When isEn is true the English sentence is returned; otherwise the Persian one is, so any
    // code that isEn rejects gets Persian. Only the chosen text is formatted. The folder name is
    // inserted as given, with no escaping of quotes. With the name "Work" the English result is:
    // Delete folder "Work"? Conversations will remain.
    if (isEn(languageCode))
        return QStringLiteral("Delete folder \"%1\"? Conversations will remain.").arg(folderName);
    return QStringLiteral("پوشه «%1» حذف شود؟ گفتگوها باقی می‌مانند.").arg(folderName);
}

QString AppStrings::conversationRenameTitle(const QString &languageCode)
{
    // The Persian text is the same as conversationRename's, but the English reads "Rename
    // conversation" rather than "Edit title".
    return pick(languageCode, QStringLiteral("Rename conversation"), QStringLiteral("ویرایش عنوان"));
}

QString AppStrings::conversationRenameLabel(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Conversation title"), QStringLiteral("عنوان گفتگو"));
}

QString AppStrings::folderMoveTitle(const QString &languageCode)
{
    // The Persian text matches conversationMove's; only the English differs.
    return pick(languageCode, QStringLiteral("Move conversation"), QStringLiteral("انتقال به پوشه"));
}

QString AppStrings::folderNoFolder(const QString &languageCode)
{
    // A separate entry from sidebarEmptyFolder: this one labels the choice of having no folder,
    // not an empty one.
    return pick(languageCode, QStringLiteral("No folder"), QStringLiteral("بدون پوشه"));
}

QString AppStrings::folderCreateFirst(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Create a folder first."), QStringLiteral("ابتدا یک پوشه بسازید."));
}

} // namespace zelko
