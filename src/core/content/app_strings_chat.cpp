/*
 * Supplies the chat screen's fixed texts as AppStrings static methods. Each method returns either
 * an English or a Persian string for the given language code. Every method hands both literal
 * texts, with the code, to pick, so the choice of language is made in one place.
 * composerTooManyFiles also fills a number into both texts before that choice. The methods keep no
 * state and can be called in any order.
 */
#include "core/content/app_strings.h"

#include <QLocale>

namespace zelko {

QString AppStrings::composerStop(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Stop generating"), QStringLiteral("توقف پاسخ"));
}

QString AppStrings::composerStopHint(const QString &languageCode)
{
    // The same words as composerStop with the Esc key added in parentheses. The key name is
    // literal text in both languages and is not read from any binding.
    return pick(languageCode, QStringLiteral("Stop generating (Esc)"), QStringLiteral("توقف پاسخ (Esc)"));
}

QString AppStrings::composerTooManyFiles(const QString &languageCode, int limit)
{
    // Both texts are formatted before pick chooses, so the number is filled in twice. English gets
    // it plainly, and Persian gets it through a Persian (Iran) QLocale so that it uses that
    // locale's digits. With limit 5 the English result is "At most 5 files can be attached." A
    // zero or negative limit goes in as it stands; nothing checks it.
    return pick(languageCode, QStringLiteral("At most %1 files can be attached.").arg(limit),
        QStringLiteral("حداکثر %1 فایل را می‌توان پیوست کرد.")
            .arg(QLocale(QLocale::Persian, QLocale::Iran).toString(limit)));
}

QString AppStrings::chatDropFiles(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Drop files to attach them"),
        QStringLiteral("فایل‌ها را برای پیوست اینجا رها کنید"));
}

QString AppStrings::replyStopped(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Stopped"), QStringLiteral("متوقف شد"));
}

QString AppStrings::replyCut(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Interrupted"), QStringLiteral("ناتمام ماند"));
}

QString AppStrings::messageRoleUser(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("You"), QStringLiteral("شما"));
}

QString AppStrings::messageRoleAssistant(const QString &languageCode)
{
    // The assistant's label is a fixed name in both languages, not a translated role word.
    return pick(languageCode, QStringLiteral("Zelko"), QStringLiteral("زلکو"));
}

QString AppStrings::messageListName(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Conversation"), QStringLiteral("گفتگو"));
}

QString AppStrings::replyFinishedAnnouncement(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Reply finished"), QStringLiteral("پاسخ کامل شد"));
}

QString AppStrings::shortcutsTitle(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Keyboard shortcuts"),
        QStringLiteral("میان‌برهای صفحه‌کلید"));
}

QString AppStrings::shortcutSend(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Send the prompt"), QStringLiteral("ارسال پیام"));
}

QString AppStrings::shortcutNewLine(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("New line in the prompt"), QStringLiteral("خط جدید در پیام"));
}

QString AppStrings::shortcutNewChat(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("New chat"), QStringLiteral("گفتگوی جدید"));
}

QString AppStrings::shortcutFindConversation(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Find a conversation"), QStringLiteral("جستجوی گفتگو"));
}

QString AppStrings::shortcutCopyLastReply(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Copy the last reply"), QStringLiteral("کپی آخرین پاسخ"));
}

QString AppStrings::shortcutStopReply(const QString &languageCode)
{
    // The Persian text is identical to composerStop's, while the English wording differs.
    return pick(languageCode, QStringLiteral("Stop the reply"), QStringLiteral("توقف پاسخ"));
}

QString AppStrings::shortcutScrollPage(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Scroll the conversation"), QStringLiteral("پیمایش گفتگو"));
}

QString AppStrings::shortcutScrollEnds(const QString &languageCode)
{
    return pick(
        languageCode, QStringLiteral("Start or end of the conversation"), QStringLiteral("ابتدا یا انتهای گفتگو"));
}

QString AppStrings::shortcutWalkMessages(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Previous or next message, in the conversation"),
        QStringLiteral("پیام قبلی یا بعدی، در گفتگو"));
}

QString AppStrings::shortcutShowList(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Show this list"), QStringLiteral("نمایش همین فهرست"));
}

} // namespace zelko
