/*
 * Supplies the fixed Persian notice for reaching the chat limit and decides whether to show it or
 * a message supplied by the caller.
 */
#include "core/content/plan_quota_helper.h"

#include "core/text/ecma_string.h"

namespace zelko {

QString PlanQuotaHelper::quotaText()
{
    return QStringLiteral("کاربر گرامی،\n\nشما به سقف مجاز گفتگو در پلن فعلی خود رسیده\u200Cاید. لطفاً حدود یک ساعت صبر "
                          "فرمایید تا امکان ادامه گفتگو مجدداً برای شما فعال شود.\n\nدر صورتی که نیاز به استفاده بدون "
                          "محدودیت یا افزایش ظرفیت گفتگو دارید، می\u200Cتوانید از بخش «مشاهده پلن\u200Cها و "
                          "قیمت\u200Cها» پلن متناسب با نیاز خود را انتخاب و فعال کنید.\n\nاز همراهی شما سپاسگزاریم.");
}

QString PlanQuotaHelper::resolveLimitMessage(const QString &message)
{
    const QStringView trimmed = ecma::trimmed(message);
    // A non-blank message is returned trimmed unless it contains the Persian phrase in the
    // literal. That case, and any blank or all-white-space message, returns quotaText instead.
    if (!trimmed.isEmpty() && !trimmed.contains(QStringLiteral("مشکلی در ارتباط")))
        return trimmed.toString();
    return quotaText();
}

} // namespace zelko
