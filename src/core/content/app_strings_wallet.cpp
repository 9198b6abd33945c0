/*
 * Supplies the wallet top-up and plan payment texts as AppStrings static methods. Each method
 * passes an English and a Persian literal, with the language code, to pick. walletPackageUsageHint
 * is the only method that takes a value from its caller: it places a count string in front of the
 * chosen text.
 */
#include "core/content/app_strings.h"

namespace zelko {

QString AppStrings::walletEyebrow(const QString &languageCode)
{
    return pick(
        languageCode, QStringLiteral("Secure payment · Instant top-up"), QStringLiteral("پرداخت امن · شارژ فوری"));
}

QString AppStrings::sidebarPlans(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Top up wallet"), QStringLiteral("شارژ کیف پول"));
}

QString AppStrings::walletCurrentBalance(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Current balance"), QStringLiteral("موجودی فعلی"));
}

QString AppStrings::walletSubtitle(const QString &languageCode)
{
    return pick(languageCode,
        QStringLiteral("The amount is added to your wallet and used for chat and image generation."),
        QStringLiteral("مبلغ به کیف پول شما اضافه میشود و برای چت و تولید تصویر استفاده میشود."));
}

QString AppStrings::walletBuy(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Buy & top up"), QStringLiteral("خرید و شارژ"));
}

QString AppStrings::walletRateOnly(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Rate per word"), QStringLiteral("نرخ هر کلمه"));
}

QString AppStrings::plansPaymentProcessing(const QString &languageCode)
{
    // The trailing ellipsis is the single Unicode character, not three dots, in both languages.
    return pick(languageCode, QStringLiteral("Processing payment…"), QStringLiteral("در حال پردازش پرداخت…"));
}

QString AppStrings::plansLoadFailed(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Could not load plans."), QStringLiteral("بارگذاری پلنها انجام نشد."));
}

QString AppStrings::plansPaymentStartFailed(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Could not start payment."), QStringLiteral("شروع پرداخت انجام نشد."));
}

QString AppStrings::plansPaymentOpenFailed(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Could not open payment page."),
        QStringLiteral("باز کردن درگاه پرداخت انجام نشد."));
}

QString AppStrings::walletPackageUsageHint(const QString &languageCode, const QString &count)
{
    // count is used exactly as the caller formatted it; its digits are not converted for Persian.
    // The chosen text begins with a space, so "120" with an English code gives "120 conversations,
    // images, and analysis ...". An empty count leaves that leading space at the start.
    return count
        + pick(languageCode, QStringLiteral(" conversations, images, and analysis ..."),
            QStringLiteral(" گفتگو، تصویر و تحلیل ..."));
}

} // namespace zelko
