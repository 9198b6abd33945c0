/*
 * Supplies the profile and settings screen's fixed texts as AppStrings static methods. Each method
 * passes an English and a Persian literal, with the language code, to pick. The birth date is
 * labelled as three separate parts: year, month and day. The avatar size limit is written into the
 * texts themselves. settingsLabelOptional is the only method built from another: it appends
 * settingsOptionalMark to a label that the caller supplies.
 */
#include "core/content/app_strings.h"

namespace zelko {

QString AppStrings::settingsTitle(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Settings"), QStringLiteral("تنظیمات"));
}

QString AppStrings::settingsProfile(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Profile"), QStringLiteral("پروفایل"));
}

QString AppStrings::settingsFirstName(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("First name"), QStringLiteral("نام"));
}

QString AppStrings::settingsLastName(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Last name"), QStringLiteral("نام خانوادگی"));
}

QString AppStrings::settingsEmail(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Email address"), QStringLiteral("ایمیل"));
}

QString AppStrings::settingsAddress(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Address"), QStringLiteral("آدرس"));
}

QString AppStrings::settingsPostalCode(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Postal code"), QStringLiteral("کد پستی"));
}

QString AppStrings::settingsNationalId(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("National ID"), QStringLiteral("کد ملی"));
}

QString AppStrings::settingsBirthDate(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Date of birth"), QStringLiteral("تاریخ تولد"));
}

QString AppStrings::settingsBirthYear(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Year"), QStringLiteral("سال"));
}

QString AppStrings::settingsBirthMonth(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Month"), QStringLiteral("ماه"));
}

QString AppStrings::settingsBirthDay(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Day"), QStringLiteral("روز"));
}

QString AppStrings::settingsOptionalMark(const QString &languageCode)
{
    // Starts with a space in both languages so it can follow a label directly.
    // settingsLabelOptional depends on this, because it adds no separator of its own.
    return pick(languageCode, QStringLiteral(" (optional)"), QStringLiteral(" (اختیاری)"));
}

QString AppStrings::settingsSaveProfile(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Save profile"), QStringLiteral("ذخیره پروفایل"));
}

QString AppStrings::settingsProfileSaved(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Profile saved."), QStringLiteral("پروفایل ذخیره شد."));
}

QString AppStrings::settingsSaveFailed(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Could not save."), QStringLiteral("ذخیره انجام نشد."));
}

QString AppStrings::settingsLoadFailed(const QString &languageCode)
{
    return pick(
        languageCode, QStringLiteral("Could not load settings."), QStringLiteral("بارگذاری تنظیمات انجام نشد."));
}

QString AppStrings::settingsAvatarPick(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Choose image"), QStringLiteral("انتخاب تصویر"));
}

QString AppStrings::settingsAvatarLimit(const QString &languageCode)
{
    // The 5 MB figure is fixed text in both languages, written with Persian digits in the Persian
    // one. It appears again in settingsAvatarTooLarge. No size value is read anywhere here, so the
    // two strings must be edited together if the figure changes.
    return pick(languageCode, QStringLiteral("Maximum 5 MB"), QStringLiteral("حداکثر ۵ مگابایت"));
}

QString AppStrings::settingsAvatarTooLarge(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Image must not exceed 5 MB."),
        QStringLiteral("حجم تصویر نباید بیشتر از ۵ مگابایت باشد."));
}

QString AppStrings::settingsAvatarUploadFailed(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Could not upload image."), QStringLiteral("آپلود تصویر انجام نشد."));
}

QString AppStrings::settingsLoadRetry(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Try again"), QStringLiteral("تلاش مجدد"));
}

QString AppStrings::settingsLabelOptional(const QString &languageCode, const QString &label)
{
    // Plain concatenation with no check on the label. "First name" with an English code gives
    // "First name (optional)". An empty label gives only the mark, leading space included. The
    // mark's language follows languageCode, not the language of the label.
    return label + settingsOptionalMark(languageCode);
}

} // namespace zelko
