/*
 * Returns each interface text straight from literals: pick gives the English literal only when the
 * language code equals "en" ignoring case, and the Persian literal for any other code. The
 * maintenance, forced-update and announcement texts and missingValue take no language code and
 * return the same text whatever the interface language. No lookup table or translation file is
 * read; each call builds its result anew.
 */
#include "core/content/app_strings.h"

namespace zelko {

bool AppStrings::isEn(const QString &languageCode)
{
    // Qt::CaseInsensitive makes "EN" and "En" count as English, but "en-US" or "en_GB" do not,
    // because the whole code must match.
    return languageCode.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0;
}

QString AppStrings::pick(const QString &languageCode, const QString &english, const QString &persian)
{
    // Both literals are built by the caller though only one is returned; pick("fa", "Menu", ...)
    // returns the third argument.
    return isEn(languageCode) ? english : persian;
}

QString AppStrings::commonMenu(const QString &languageCode)
{
    // English and Persian come from separate literals, so changing one language's wording never
    // touches the other.
    return pick(languageCode, QStringLiteral("Menu"), QStringLiteral("منو"));
}

QString AppStrings::commonClose(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Close"), QStringLiteral("بستن"));
}

QString AppStrings::commonSave(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Save"), QStringLiteral("ذخیره"));
}

QString AppStrings::commonCancel(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Cancel"), QStringLiteral("انصراف"));
}

QString AppStrings::commonCreate(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Create"), QStringLiteral("ساخت"));
}

QString AppStrings::commonDelete(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Delete"), QStringLiteral("حذف"));
}

QString AppStrings::commonLogout(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Log out"), QStringLiteral("خروج"));
}

// Takes no language code, so an English interface gets this same Persian text.
QString AppStrings::maintenanceFallbackTitle()
{
    return QStringLiteral("در حال بروزرسانی");
}

QString AppStrings::maintenanceFallbackMessage()
{
    return QStringLiteral("اپلیکیشن موقتاً در دسترس نیست. لطفاً بعداً تلاش کنید.");
}

QString AppStrings::maintenanceRetry()
{
    return QStringLiteral("تلاش مجدد");
}

QString AppStrings::maintenanceChecking()
{
    return QStringLiteral("در حال بررسی...");
}

QString AppStrings::forceUpdateTitle()
{
    return QStringLiteral("بروزرسانی الزامی");
}

QString AppStrings::forceUpdateFallbackMessage()
{
    return QStringLiteral("نسخه جدید منتشر شده است. برای ادامه، نسخه جدید را دانلود و نصب کنید.");
}

QString AppStrings::forceUpdateCurrentVersion()
{
    return QStringLiteral("نسخه فعلی");
}

QString AppStrings::forceUpdateNewVersion()
{
    return QStringLiteral("نسخه جدید");
}

QString AppStrings::forceUpdateDownload()
{
    return QStringLiteral("دانلود نسخه جدید");
}

// Same Persian word as the Persian branch of commonClose, but fixed: commonClose("en") gives
// "Close", this never does.
QString AppStrings::announcementClose()
{
    return QStringLiteral("بستن");
}

QString AppStrings::missingValue()
{
    // An em dash, the same in both languages.
    return QStringLiteral("—");
}

QString AppStrings::authMobileTitle(const QString &languageCode)
{
    // Long pairs are split across lines only for width; the argument order stays language code,
    // English, Persian.
    return pick(
        languageCode, QStringLiteral("Enter your mobile number"), QStringLiteral("شماره موبایل خود را وارد کنید"));
}

QString AppStrings::settingsMobile(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Mobile number"), QStringLiteral("شماره موبایل"));
}

QString AppStrings::authSendCode(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Send code"), QStringLiteral("ارسال کد تایید"));
}

QString AppStrings::authCodeLabel(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Verification code"), QStringLiteral("کد تایید"));
}

QString AppStrings::authVerify(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Sign in"), QStringLiteral("ورود"));
}

QString AppStrings::authChangeMobile(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Change number"), QStringLiteral("تغییر شماره موبایل"));
}

QString AppStrings::authSendCodeFailed(const QString &languageCode)
{
    // Failure texts end with a full stop in both languages, unlike the button labels above them.
    return pick(languageCode, QStringLiteral("Could not send code."), QStringLiteral("ارسال کد انجام نشد."));
}

QString AppStrings::authVerifyFailed(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Could not verify code."), QStringLiteral("تایید کد انجام نشد."));
}

QString AppStrings::newConversationTitle(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("New chat"), QStringLiteral("گفتگوی جدید"));
}

QString AppStrings::emptyChatTitle(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("What would you like to build or solve?"),
        QStringLiteral("می‌خواهید چه چیزی بسازید یا حل کنید؟"));
}

QString AppStrings::emptyChatSubtitle(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Ask a question or start a new chat."),
        QStringLiteral("یک سوال بپرسید یا گفتگوی جدید بسازید."));
}

QString AppStrings::composerPlaceholder(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Ask anything"), QStringLiteral("هر چیزی بپرسید"));
}

QString AppStrings::composerModeInternet(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Web search"), QStringLiteral("اینترنت"));
}

QString AppStrings::composerModeDeepAnalysis(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Deep analysis"), QStringLiteral("تحلیل عمیق"));
}

QString AppStrings::composerModeProgramming(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Programming"), QStringLiteral("برنامه‌نویسی"));
}

QString AppStrings::composerUploadFailed(const QString &languageCode)
{
    // Follows the same "Could not ..." wording with a full stop as the sign-in failures.
    return pick(languageCode, QStringLiteral("Could not upload file."), QStringLiteral("آپلود فایل انجام نشد."));
}

QString AppStrings::messageActionDownload(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Download"), QStringLiteral("دانلود"));
}

QString AppStrings::messageCopyDone(const QString &languageCode)
{
    // Copy and download each have three outcome texts (done, failed, empty), so a caller chooses
    // the text by result.
    return pick(languageCode, QStringLiteral("Response copied."), QStringLiteral("پاسخ کپی شد."));
}

QString AppStrings::messageCopyFailed(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Could not copy."), QStringLiteral("کپی انجام نشد."));
}

QString AppStrings::messageCopyEmpty(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Nothing to copy."), QStringLiteral("متنی برای کپی وجود ندارد."));
}

QString AppStrings::messageDownloadDone(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Image saved."), QStringLiteral("تصویر ذخیره شد."));
}

QString AppStrings::messageDownloadFailed(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Could not save image."), QStringLiteral("دانلود تصویر انجام نشد."));
}

QString AppStrings::messageDownloadEmpty(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("No image to download."), QStringLiteral("تصویری برای دانلود نیست."));
}

QString AppStrings::composerSend(const QString &languageCode)
{
    // The definitions here do not follow the header's order; these sit after the message action
    // texts although declared before them.
    return pick(languageCode, QStringLiteral("Send"), QStringLiteral("ارسال"));
}

QString AppStrings::composerAttach(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Attach a file"), QStringLiteral("پیوست فایل"));
}

QString AppStrings::messageActionCopy(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Copy"), QStringLiteral("کپی"));
}

QString AppStrings::messageActionRegenerate(const QString &languageCode)
{
    // Gives the English literal only for an "en" code; under any other code the regenerate button
    // shows the Persian literal.
    return pick(languageCode, QStringLiteral("Regenerate"), QStringLiteral("پاسخ دوباره"));
}

} // namespace zelko
