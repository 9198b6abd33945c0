/*
 * Holds the terms of service in English and Persian as GuideDocument literals: a title, a
 * one-sentence lead, one intro paragraph, eight numbered sections and a two-paragraph closing.
 * Sections 2 and 4 add bullet lists after their opening paragraph, and section 4 alone has a
 * closing of its own. SiteGuideContent::rules returns one of them by language code. helpRules
 * turns the title, lead and intro into one section placed before these eight and ends the merged
 * guide with the document closing. Both versions keep the same sections, paragraph counts and
 * bullet counts, nine and five.
 */
#include "core/content/site_guide_content.h"

namespace zelko::SiteGuideTexts {

// Returns a fresh document per call. Field order in the initializer follows GuideDocument's
// declaration (title, lead, intro, sections, closing), which designated initializers require, so
// reordering them fails to compile. Within a section the order is title, paragraphs, bullets,
// closing. Each list therefore follows the paragraph that introduces it, a sentence ending with a
// colon.
GuideDocument englishRules()
{
    // The lead and intro do not stay at the top of the merged guide: helpRules moves them under a
    // section headed by this title, after the five help sections. This document's closing becomes
    // the closing of the whole merged document. Section numbers are part of each title string and
    // run 1 to 8 apart from the help's 1 to 5. Adding or removing a section means renumbering the
    // later titles and doing the same in persianRules.
    return {
        .title = QStringLiteral("Terms of service"),
        .lead = QStringLiteral(
            "Zelko AI is provided and operated in accordance with the laws and regulations of the Islamic Republic of "
            "Iran."),
        .intro = {
            QStringLiteral(
                "By creating an account, signing in or otherwise using Zelko AI, you confirm that you have read these "
                "terms and agree to be bound by them. If you do not agree with any part of them, you must stop using "
                "the service."),
        },
        .sections = {
            { .title = QStringLiteral("1. User legal responsibility"),
                .paragraphs = {
                    QStringLiteral(
                        "You are legally responsible for all content you send, upload or request through your account, "
                        "including messages, attachments and requests for images or texts, and for the way you use the "
                        "answers you receive."),
                    QStringLiteral(
                        "Any activity carried out from your account is treated as your own. If that activity breaks the "
                        "law or these terms, the resulting legal consequences rest with you, and Zelko AI bears no "
                        "responsibility for them."),
                } },
            { .title = QStringLiteral("2. Strictly prohibited uses"),
                .paragraphs = {
                    QStringLiteral("You may not use Zelko AI, directly or indirectly, for any of the following:"),
                },
                .bullets = {
                    QStringLiteral("Producing or spreading content that violates the laws of the Islamic Republic of Iran."),
                    QStringLiteral("Insulting religious beliefs, ethnic groups, nationalities or public figures."),
                    QStringLiteral("Producing or distributing immoral, obscene or pornographic content."),
                    QStringLiteral(
                        "Planning, encouraging or facilitating violence, terrorism, or threats against individuals or groups."),
                    QStringLiteral("Fraud, phishing, forgery, impersonation or any other form of deception."),
                    QStringLiteral(
                        "Infringing intellectual property, copyright, or the privacy of others, including publishing "
                        "their personal information."),
                    QStringLiteral(
                        "Producing or spreading false news, rumours or content that disturbs public order or public "
                        "opinion."),
                    QStringLiteral(
                        "Writing malicious code, or attempting to break into, attack or disrupt computer systems, "
                        "including those of Zelko AI."),
                    QStringLiteral(
                        "Automated or bulk use, reselling access to the service, or using it to spam or to get around "
                        "its limits."),
                } },
            { .title = QStringLiteral("3. Account security"),
                .paragraphs = {
                    QStringLiteral(
                        "You must keep your sign-in details, including the one-time codes sent to your mobile number and "
                        "the devices on which you are signed in, secret and secure, and must never share them with "
                        "anyone else."),
                    QStringLiteral(
                        "All activity carried out through your account is attributed to the account holder. If you "
                        "suspect that someone else has gained access to your account, sign out at once and inform "
                        "Support."),
                } },
            { .title = QStringLiteral("4. Monitoring and enforcement rights"),
                .paragraphs = {
                    QStringLiteral(
                        "To protect users and comply with the law, the operator of Zelko AI may take the following "
                        "measures:"),
                },
                .bullets = {
                    QStringLiteral("Reviewing activity and content that has been reported or appears to break these terms."),
                    QStringLiteral("Refusing to process requests that break the law or these terms."),
                    QStringLiteral("Limiting access to some or all features of the service."),
                    QStringLiteral("Suspending or permanently blocking the user's account."),
                    QStringLiteral("Keeping the records needed to comply with legal obligations."),
                },
                .closing = {
                    QStringLiteral(
                        "These measures apply whenever a breach of the law or of these terms is detected or reasonably "
                        "suspected, and may be taken without prior notice."),
                } },
            { .title = QStringLiteral("5. Privacy and data protection"),
                .paragraphs = {
                    QStringLiteral(
                        "Zelko AI protects users' information and uses it only to provide and improve the service and "
                        "to meet its legal obligations. Even so, do not send sensitive information such as passwords, "
                        "bank card details, identity documents or confidential medical records in your messages."),
                    QStringLiteral(
                        "Zelko AI accepts no liability for information that users give away of their own accord, "
                        "including personal or confidential details they enter in their messages or attachments."),
                } },
            { .title = QStringLiteral("6. No warranty of service output"),
                .paragraphs = {
                    QStringLiteral(
                        "Answers are produced by artificial intelligence and may be incomplete, outdated or wrong. "
                        "Zelko AI does not guarantee the accuracy, completeness or fitness for any purpose of what it "
                        "produces."),
                    QStringLiteral(
                        "Important decisions, in particular medical, legal, financial or safety-related ones, must not "
                        "rest on the service's output alone; always check with a qualified professional."),
                } },
            { .title = QStringLiteral("7. Cooperation with authorities"),
                .paragraphs = {
                    QStringLiteral(
                        "Where a competent court orders it or the law requires it, Zelko AI will cooperate with the "
                        "judicial and legal authorities and may provide them with the information of the accounts "
                        "concerned."),
                } },
            { .title = QStringLiteral("8. Changes to terms"),
                .paragraphs = {
                    QStringLiteral(
                        "These terms may be changed from time to time; the current version is always available in the "
                        "app. Continuing to use the service after a change means that you accept the revised terms."),
                } },
        },
        .closing = {
            QStringLiteral(
                "Any abuse of the service or breach of these terms may lead to the suspension or blocking of the "
                "account without prior notice."),
            QStringLiteral("Using Zelko AI means that you have read and accepted these terms in full."),
        },
    };
}

// The Persian terms, returned for any language code other than exactly "en". They mirror
// englishRules field for field: a lead, one intro paragraph, eight sections with bullet lists in
// sections 2 and 4 and a closing inside section 4, and two closing paragraphs. Section numbers use
// Persian digits within the title text.
GuideDocument persianRules()
{
    // As in the help, compound words are held together with zero-width non-joiners, and adjacent
    // literals join into a single paragraph, each line ending in the space that separates it from
    // the next. Bullets are full sentences ending in a full stop and follow the English list item
    // for item. A bullet added to one language without the other leaves the two lists out of step,
    // since nothing compares them.
    return {
        .title = QStringLiteral("قوانین سرویس‌دهی"),
        .lead = QStringLiteral("زلکو بر پایهٔ قوانین و مقررات جمهوری اسلامی ایران ارائه و اداره می‌شود."),
        .intro = {
            QStringLiteral(
                "با ساختن حساب کاربری، ورود به آن یا هر گونه استفاده از زلکو، تأیید می‌کنید که این قوانین را خوانده‌اید "
                "و پایبندی به آن‌ها را پذیرفته‌اید. اگر با بخشی از آن‌ها موافق نیستید، باید استفاده از سرویس را کنار "
                "بگذارید."),
        },
        .sections = {
            { .title = QStringLiteral("۱. مسئولیت قانونی کاربر"),
                .paragraphs = {
                    QStringLiteral(
                        "مسئولیت قانونی همهٔ محتوایی که از طریق حساب خود می‌فرستید، بارگذاری می‌کنید یا درخواست "
                        "می‌کنید، از جمله پیام‌ها، پیوست‌ها و درخواست‌های ساخت تصویر یا متن، و نیز شیوهٔ استفاده از "
                        "پاسخ‌های دریافتی، بر عهدهٔ شماست."),
                    QStringLiteral(
                        "هر فعالیتی که از حساب شما انجام شود، فعالیت خود شما به شمار می‌آید. اگر این فعالیت با قانون "
                        "یا این قوانین مغایر باشد، پیامدهای حقوقی آن بر عهدهٔ شماست و زلکو مسئولیتی در این باره "
                        "ندارد."),
                } },
            { .title = QStringLiteral("۲. موارد اکیداً ممنوع"),
                .paragraphs = {
                    QStringLiteral("استفادهٔ مستقیم یا غیرمستقیم از زلکو برای هر یک از موارد زیر ممنوع است:"),
                },
                .bullets = {
                    QStringLiteral("تولید یا انتشار محتوای مغایر با قوانین جمهوری اسلامی ایران."),
                    QStringLiteral("توهین به باورهای دینی، اقوام، ملیت‌ها یا اشخاص حقیقی و حقوقی."),
                    QStringLiteral("تولید یا پخش محتوای غیراخلاقی، مستهجن یا مبتذل."),
                    QStringLiteral("برنامه‌ریزی، تشویق یا تسهیل خشونت، تروریسم یا تهدید افراد و گروه‌ها."),
                    QStringLiteral("کلاه‌برداری، فیشینگ، جعل، جعل هویت یا هر گونه فریب دیگر."),
                    QStringLiteral(
                        "نقض مالکیت فکری، حق نشر یا حریم خصوصی دیگران، از جمله انتشار اطلاعات شخصی آنان."),
                    QStringLiteral("تولید یا انتشار اخبار نادرست، شایعه یا محتوای برهم‌زنندهٔ نظم و افکار عمومی."),
                    QStringLiteral(
                        "نوشتن کد مخرب یا تلاش برای نفوذ، حمله یا اخلال در سامانه‌های رایانه‌ای، از جمله سامانه‌های "
                        "زلکو."),
                    QStringLiteral(
                        "استفادهٔ خودکار یا انبوه، فروش دسترسی به سرویس به دیگران، یا به‌کارگیری آن برای ارسال هرزنامه "
                        "یا دور زدن محدودیت‌ها."),
                } },
            { .title = QStringLiteral("۳. امنیت حساب کاربری"),
                .paragraphs = {
                    QStringLiteral(
                        "شما موظفید اطلاعات ورود خود، از جمله کدهای یک‌بارمصرفی که به شماره موبایلتان فرستاده می‌شود و "
                        "دستگاه‌هایی که با آن‌ها وارد شده‌اید، را محرمانه و امن نگه دارید و هرگز آن‌ها را در اختیار دیگری "
                        "نگذارید."),
                    QStringLiteral(
                        "همهٔ فعالیت‌هایی که از طریق حساب شما انجام شود به دارندهٔ حساب نسبت داده می‌شود. اگر گمان "
                        "می‌کنید کس دیگری به حسابتان دسترسی یافته است، بی‌درنگ از حساب خارج شوید و موضوع را به "
                        "پشتیبانی اطلاع دهید."),
                } },
            { .title = QStringLiteral("۴. حق نظارت و اعمال محدودیت"),
                .paragraphs = {
                    QStringLiteral(
                        "گردانندهٔ زلکو برای حفاظت از کاربران و رعایت قانون می‌تواند اقدامات زیر را انجام دهد:"),
                },
                .bullets = {
                    QStringLiteral("بررسی فعالیت‌ها و محتوایی که گزارش شده یا مغایر با این قوانین به نظر می‌رسد."),
                    QStringLiteral("خودداری از پاسخ به درخواست‌هایی که با قانون یا این قوانین مغایر است."),
                    QStringLiteral("محدود کردن دسترسی به بخشی یا همهٔ امکانات سرویس."),
                    QStringLiteral("تعلیق موقت یا مسدود کردن دائمی حساب کاربر."),
                    QStringLiteral("نگهداری سوابق لازم برای انجام تکالیف قانونی."),
                },
                .closing = {
                    QStringLiteral(
                        "این اقدامات هر زمان که نقض قانون یا این قوانین مشاهده شود یا گمان معقولی به آن برود، اعمال "
                        "می‌شوند و ممکن است بدون اطلاع قبلی انجام گیرند."),
                } },
            { .title = QStringLiteral("۵. حفظ حریم خصوصی و اطلاعات"),
                .paragraphs = {
                    QStringLiteral(
                        "زلکو از اطلاعات کاربران محافظت می‌کند و آن‌ها را تنها برای ارائه و بهبود سرویس و انجام تکالیف "
                        "قانونی به کار می‌برد. با این حال، اطلاعات حساس مانند گذرواژه‌ها، مشخصات کارت بانکی، مدارک "
                        "شناسایی یا سوابق پزشکی محرمانه را در پیام‌های خود نفرستید."),
                    QStringLiteral(
                        "زلکو در برابر اطلاعاتی که کاربران به خواست خود در اختیار می‌گذارند، از جمله جزئیات شخصی یا "
                        "محرمانه‌ای که در پیام‌ها یا پیوست‌هایشان وارد می‌کنند، مسئولیتی ندارد."),
                } },
            { .title = QStringLiteral("۶. عدم تضمین خدمات"),
                .paragraphs = {
                    QStringLiteral(
                        "پاسخ‌ها را هوش مصنوعی تولید می‌کند و ممکن است ناقص، قدیمی یا نادرست باشند. زلکو درستی، "
                        "کامل بودن یا مناسب بودن خروجی‌های خود را برای هیچ منظوری تضمین نمی‌کند."),
                    QStringLiteral(
                        "تصمیم‌های مهم، به‌ویژه در امور پزشکی، حقوقی، مالی یا ایمنی، نباید تنها بر پایهٔ خروجی سرویس "
                        "گرفته شوند؛ همواره با متخصص صلاحیت‌دار مشورت کنید."),
                } },
            { .title = QStringLiteral("۷. همکاری با مراجع قانونی"),
                .paragraphs = {
                    QStringLiteral(
                        "در صورت دستور مرجع قضایی صالح یا الزام قانونی، زلکو با مراجع قضایی و قانونی همکاری می‌کند و "
                        "ممکن است اطلاعات حساب‌های مربوط را در اختیار آنان بگذارد."),
                } },
            { .title = QStringLiteral("۸. تغییر قوانین"),
                .paragraphs = {
                    QStringLiteral(
                        "این قوانین ممکن است هر از گاهی تغییر کنند و نسخهٔ کنونی همواره در برنامه در دسترس است. ادامهٔ "
                        "استفاده از سرویس پس از هر تغییر به معنای پذیرش قوانین بازنگری‌شده است."),
                } },
        },
        .closing = {
            QStringLiteral(
                "هر گونه سوءاستفاده از سرویس یا نقض این قوانین ممکن است به تعلیق یا مسدود شدن حساب بدون اطلاع قبلی "
                "بینجامد."),
            QStringLiteral("استفاده از زلکو به معنای آن است که این قوانین را به‌طور کامل خوانده و پذیرفته‌اید."),
        },
    };
}

} // namespace zelko::SiteGuideTexts
