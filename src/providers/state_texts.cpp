/*
 * Builds the texts the application state writes on its own. Each function taking a language code
 * returns one fixed pair through AppStrings::pick, an English text and a Persian one, chosen by
 * that code. None of them formats or inserts any value, so each call returns the same text for the
 * same code. walletTooLowForImages takes no code.
 */
#include "providers/state_texts.h"

#include "core/content/app_strings.h"

namespace zelko {

QString StateTexts::genericError(const QString &languageCode)
{
    return AppStrings::pick(languageCode, QStringLiteral("Something went wrong. Try again."),
        QStringLiteral("خطایی رخ داد. دوباره تلاش کنید."));
}

QString StateTexts::streamError(const QString &languageCode)
{
    return AppStrings::pick(
        languageCode, QStringLiteral("Could not receive response."), QStringLiteral("خطا در دریافت پاسخ"));
}

QString StateTexts::chatDisabled(const QString &languageCode)
{
    return AppStrings::pick(
        languageCode, QStringLiteral("Chat is temporarily unavailable."), QStringLiteral("چت موقتاً غیرفعال است."));
}

QString StateTexts::attachmentsDisabled(const QString &languageCode)
{
    return AppStrings::pick(languageCode, QStringLiteral("File attachments are temporarily unavailable."),
        QStringLiteral("ارسال پیوست موقتاً غیرفعال است."));
}

QString StateTexts::imageNeedsSignIn(const QString &languageCode)
{
    return AppStrings::pick(languageCode, QStringLiteral("Sign in to generate or edit images."),
        QStringLiteral("برای تولید یا ویرایش تصویر باید وارد حساب شوید."));
}

QString StateTexts::paymentsDisabled(const QString &languageCode)
{
    return AppStrings::pick(languageCode, QStringLiteral("Payments are temporarily unavailable."),
        QStringLiteral("پرداخت موقتاً غیرفعال است."));
}

QString StateTexts::walletTooLowForImages()
{
    // With no language parameter this text is Persian whatever language is set; a blank line (two
    // newlines) separates its first sentence from the instructions.
    return QStringLiteral("موجودی کیف پول شما برای ایجاد یا ویرایش تصویر کافی نیست\n\nلطفاً از منوی سمت راست گزینه "
                          "«شارژ کیف پول» را انتخاب کرده و حساب خود را شارژ نمایید تا بتوانید از امکانات تولید و "
                          "ویرایش تصویر در هوش مصنوعی زلکو استفاده کنید");
}

} // namespace zelko
