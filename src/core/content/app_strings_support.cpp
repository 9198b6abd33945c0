/*
 * Supplies the support screen's texts as AppStrings static methods. These cover the support entry,
 * the two ticket lists and their empty states, the new-ticket and reply forms, and the outcome and
 * error messages. All methods except supportDepartmentLabel pass an English and a Persian literal,
 * with the language code, to pick. supportDepartmentLabel instead maps a department key to a
 * display name. It is the only method here that can return text its caller supplied.
 */
#include "core/content/app_strings.h"

namespace zelko {

QString AppStrings::sidebarSupport(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Support"), QStringLiteral("پشتیبانی"));
}

QString AppStrings::supportLead(const QString &languageCode)
{
    // The hours are fixed in the text: Latin digits in the English and Persian digits in the
    // Persian.
    return pick(languageCode, QStringLiteral("The Zelko support team is available 24/7."),
        QStringLiteral("تیم پشتیبانی زلکو، ۲۴ ساعته و ۷ روز هفته همراه شماست."));
}

QString AppStrings::supportNewTicket(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("New ticket"), QStringLiteral("تیکت جدید"));
}

QString AppStrings::supportNewTicketBlocked(const QString &languageCode)
{
    // Takes only the language code. Whether a ticket is under review is not checked here.
    return pick(languageCode, QStringLiteral("You cannot create a new ticket while another ticket is under review."),
        QStringLiteral("تا زمان بررسی تیکت فعلی، امکان ثبت تیکت جدید وجود ندارد."));
}

QString AppStrings::supportOpenTitle(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Tickets in review"), QStringLiteral("تیکتهای در حال برسی"));
}

QString AppStrings::supportAnsweredTitle(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Answered tickets"), QStringLiteral("تیکتهای پاسخ داده شده"));
}

QString AppStrings::supportEmptyInReview(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("No tickets are currently in review."),
        QStringLiteral("تیکتی در حال برسی ندارید."));
}

QString AppStrings::supportEmptyAnswered(const QString &languageCode)
{
    return pick(
        languageCode, QStringLiteral("You have no answered tickets."), QStringLiteral("تیکت پاسخدادهشدهای ندارید."));
}

// This is one of three empty-list texts. supportEmptyInReview and supportEmptyAnswered match the
// two list titles above, while this one speaks of active tickets.
QString AppStrings::supportEmptyOpen(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("You have no active tickets."), QStringLiteral("شما تیکت فعالی ندارید"));
}

QString AppStrings::supportSubject(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Subject"), QStringLiteral("عنوان"));
}

QString AppStrings::supportDepartment(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Department"), QStringLiteral("دپارتمان"));
}

QString AppStrings::supportMessage(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Message"), QStringLiteral("متن درخواست"));
}

QString AppStrings::supportSubmit(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Submit ticket"), QStringLiteral("ارسال تیکت"));
}

QString AppStrings::supportReply(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Your reply"), QStringLiteral("پاسخ شما"));
}

QString AppStrings::supportSendReply(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Send reply"), QStringLiteral("ارسال پاسخ"));
}

QString AppStrings::supportWaitingReview(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Your ticket is under review. You can reply after support responds."),
        QStringLiteral("تیکت شما در حال برسی است. پس از پاسخ کارشناس میتوانید پاسخ دهید."));
}

QString AppStrings::supportCreated(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Your ticket was submitted."), QStringLiteral("تیکت شما ثبت شد."));
}

QString AppStrings::supportReplied(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Your reply was sent."), QStringLiteral("پاسخ شما ارسال شد."));
}

QString AppStrings::supportValidationError(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Please complete all required fields."),
        QStringLiteral("لطفاً همه فیلدهای الزامی را پر کنید."));
}

QString AppStrings::supportError(const QString &languageCode)
{
    return pick(languageCode, QStringLiteral("Could not complete the request. Try again."),
        QStringLiteral("عملیات انجام نشد. دوباره تلاش کنید."));
}

QString AppStrings::supportDepartmentLabel(const QString &languageCode, const QString &departmentKey)
{
    // Keys are compared exactly, case included, against the two literal keys. For example,
    // "tech_support" with an English code gives "Technical support".
    if (departmentKey == u"tech_support")
        return pick(languageCode, QStringLiteral("Technical support"), QStringLiteral("فنی و پشتیبانی"));
    if (departmentKey == u"sales_finance")
        return pick(languageCode, QStringLiteral("Sales & finance"), QStringLiteral("فروش و مالی"));
    // An unknown key is returned unchanged and untranslated in both languages, so a department
    // without a branch here shows its raw key. An empty key returns an empty string.
    return departmentKey;
}

} // namespace zelko
