/*
 * Holds the help document in English and in Persian, each built as a GuideDocument literal with a
 * title, a lead and five numbered sections of paragraphs, and no intro, bullets or closing. The
 * two functions share nothing at run time: SiteGuideContent::help picks one by language code, and
 * helpRules puts its sections ahead of the terms. The two versions are kept parallel by hand, with
 * the same five sections holding two, two, two, two and one paragraphs. An edit to one language
 * needs the matching edit in the other.
 */
#include "core/content/site_guide_content.h"

namespace zelko::SiteGuideTexts {

// Builds a new document on each call, with no caching, and helpRules calls it once per merge. The
// section titles carry their numbers ("1." to "5.") as text. Inserting or reordering a section
// means renumbering the titles by hand. In the merged document the rules' sections then start
// their own numbering after these.
GuideDocument englishHelp()
{
    // Designated initializers must appear in the declaration order of GuideDocument and
    // GuideSection, title before lead before sections here. Any field left out (intro, bullets,
    // closing) is value-initialized. The lead is set, so helpRules places it as the first intro
    // paragraph of the merged document. Figures quoted to users, such as four attachments of up to
    // 10 MB each and the refusal of zip and rar files, are plain text here and are typed again in
    // the Persian version.
    return {
        .title = QStringLiteral("Help"),
        .lead = QStringLiteral(
            "Zelko AI is an intelligent assistant that answers questions, writes and edits text, helps with code and "
            "creates images; this guide explains how to use it and get the most out of it."),
        .sections = {
            { .title = QStringLiteral("1. Account and sign-in"),
                .paragraphs = {
                    QStringLiteral(
                        "You sign in with your Iranian mobile number. Enter the number, and a one-time code is sent to "
                        "it by text message; type the code in the app to finish signing in. No password is needed, and "
                        "a code can be used only once and only for a short time. If the code does not arrive, check the "
                        "number and request a new one."),
                    QStringLiteral(
                        "Your account keeps your profile details (such as your name, email address and birth date), "
                        "your settings for theme and language, your plan and wallet balance, and your conversations "
                        "and folders, so that you find them again the next time you sign in. You can sign out at any "
                        "time from the account area at the bottom of the sidebar."),
                } },
            { .title = QStringLiteral("2. Chat and conversation management"),
                .paragraphs = {
                    QStringLiteral(
                        "To start, type your question in the box at the bottom of the screen and send it; for a fresh "
                        "topic, choose \"New chat\" first. You can attach up to 4 files to a message, each up to 10 MB, "
                        "so that Zelko AI can read and answer about them; compressed archives such as zip and rar "
                        "files are not accepted."),
                    QStringLiteral(
                        "Every conversation is saved and listed in the sidebar. From the menu beside a conversation you "
                        "can edit its title, move it into a folder or delete it; the folder button at the top creates "
                        "folders to keep related conversations together. The search button opens a field that finds "
                        "conversations by words in their titles."),
                } },
            { .title = QStringLiteral("3. Images, video, and text generation"),
                .paragraphs = {
                    QStringLiteral(
                        "To get an image, describe it plainly in your message, for example \"draw a red fox in the "
                        "snow at sunset\"; the subject, style, colours and composition you name all shape the result. "
                        "For long texts such as articles, reports, stories or letters, say what the text is for, who "
                        "will read it and roughly how long it should be."),
                    QStringLiteral(
                        "The more context you give, the better the answer: background information, an example of what "
                        "you want, the tone you prefer and the points that must be covered. If the first result is not "
                        "quite right, ask in the same conversation for changes rather than starting over; Zelko AI "
                        "remembers what was said earlier in the conversation."),
                } },
            { .title = QStringLiteral("4. Plans, quota, and upgrades"),
                .paragraphs = {
                    QStringLiteral(
                        "How much you can use Zelko AI depends on your active plan: each plan sets how many messages "
                        "you can send in a period and which features, such as image generation, are available. Your "
                        "current plan and wallet balance are shown in the account area of the sidebar."),
                    QStringLiteral(
                        "To upgrade or top up your wallet, choose \"Top up wallet\" in the sidebar, pick a package and "
                        "pay online through the secure bank page. When your quota runs out, the assistant tells you "
                        "so instead of answering; you can wait for the quota to renew at the start of the next period "
                        "or top up and continue at once."),
                } },
            { .title = QStringLiteral("5. Settings and working effectively"),
                .paragraphs = {
                    QStringLiteral(
                        "In Settings you can edit your profile, change your picture, and choose the theme and the "
                        "language of the app. If you meet a temporary error, check your internet connection and try "
                        "again after a moment; if it keeps happening, contact Support. For the best answers, ask one "
                        "clear question at a time, give the details that matter, and say what form you want the "
                        "answer in."),
                } },
        },
    };
}

// The Persian counterpart of englishHelp, built the same way and with the same section and
// paragraph layout; it is returned for every language code other than exactly "en". Numbers in
// titles and text use Persian digits. The section numbering and the attachment figures are
// therefore edited as characters, not as values.
GuideDocument persianHelp()
{
    // Compound words keep zero-width non-joiners (U+200C) between their parts, the same character
    // the quota text uses; retyping a string without them lets the parts join as one word.
    // Adjacent literals are concatenated by the compiler into one string, so each paragraph stays
    // a single QString across several source lines. Each line ends in the space that separates it
    // from the next, and a new break needs that space too.
    return {
        .title = QStringLiteral("راهنما"),
        .lead = QStringLiteral(
            "زلکو یک دستیار هوشمند است که به پرسش‌های شما پاسخ می‌دهد، متن می‌نویسد و ویرایش می‌کند، در "
            "برنامه‌نویسی کمک می‌کند و تصویر می‌سازد؛ این راهنما شیوهٔ استفاده از آن و بهره‌گیری بهتر از امکاناتش را "
            "توضیح می‌دهد."),
        .sections = {
            { .title = QStringLiteral("۱. حساب کاربری و ورود"),
                .paragraphs = {
                    QStringLiteral(
                        "ورود با شماره موبایل ایرانی شما انجام می‌شود. شماره را وارد کنید تا یک کد یک‌بارمصرف با "
                        "پیامک برایتان فرستاده شود؛ سپس کد را در برنامه وارد کنید تا ورود کامل شود. به گذرواژه نیازی "
                        "نیست و هر کد فقط یک بار و برای مدت کوتاهی معتبر است. اگر کد به دستتان نرسید، شماره را بررسی "
                        "کنید و کد تازه‌ای بخواهید."),
                    QStringLiteral(
                        "حساب کاربری شما مشخصات نمایه (مانند نام، نشانی ایمیل و تاریخ تولد)، تنظیمات پوسته و زبان، "
                        "پلن و موجودی کیف پول و نیز گفتگوها و پوشه‌هایتان را نگه می‌دارد تا در ورود بعدی دوباره به "
                        "آن‌ها دسترسی داشته باشید. هر زمان بخواهید می‌توانید از بخش حساب کاربری در پایین نوار کناری "
                        "خارج شوید."),
                } },
            { .title = QStringLiteral("۲. گفتگو و مدیریت مکالمات"),
                .paragraphs = {
                    QStringLiteral(
                        "برای شروع، پرسش خود را در کادر پایین صفحه بنویسید و بفرستید؛ برای موضوعی تازه، ابتدا «گفتگوی "
                        "جدید» را بزنید. می‌توانید به هر پیام حداکثر ۴ فایل پیوست کنید که حجم هر کدام حداکثر ۱۰ "
                        "مگابایت باشد تا زلکو آن‌ها را بخواند و درباره‌شان پاسخ دهد؛ فایل‌های فشرده مانند zip و rar "
                        "پذیرفته نمی‌شوند."),
                    QStringLiteral(
                        "هر گفتگو ذخیره می‌شود و در نوار کناری فهرست می‌شود. از منوی کنار هر گفتگو می‌توانید عنوان آن "
                        "را ویرایش کنید، آن را به پوشه‌ای منتقل کنید یا حذفش کنید؛ با دکمهٔ پوشه در بالای نوار کناری "
                        "می‌توانید پوشه بسازید و گفتگوهای مرتبط را کنار هم نگه دارید. دکمهٔ جستجو کادری باز می‌کند که "
                        "گفتگوها را با واژه‌های عنوانشان پیدا می‌کند."),
                } },
            { .title = QStringLiteral("۳. تولید تصویر، ویدیو و متن"),
                .paragraphs = {
                    QStringLiteral(
                        "برای ساخت تصویر، آن را در پیام خود به‌روشنی توصیف کنید؛ برای نمونه: «یک روباه قرمز در برف "
                        "هنگام غروب بکش». موضوع، سبک، رنگ‌ها و ترکیب‌بندی‌ای که نام می‌برید همه در نتیجه اثر دارند. "
                        "برای متن‌های بلند مانند مقاله، گزارش، داستان یا نامه، بگویید متن برای چه کاری است، "
                        "خواننده‌اش کیست و تقریباً چه اندازه باید باشد."),
                    QStringLiteral(
                        "هرچه زمینهٔ بیشتری بدهید، پاسخ بهتری می‌گیرید: اطلاعات پیش‌زمینه، نمونه‌ای از آنچه "
                        "می‌خواهید، لحن دلخواه و نکته‌هایی که حتماً باید پوشش داده شوند. اگر نتیجهٔ نخست دقیقاً "
                        "همان نبود که می‌خواستید، به‌جای شروع دوباره، در همان گفتگو تغییرات را بخواهید؛ زلکو آنچه را "
                        "پیش‌تر در گفتگو گفته شده به یاد دارد."),
                } },
            { .title = QStringLiteral("۴. پلن‌ها، سهمیه و ارتقا"),
                .paragraphs = {
                    QStringLiteral(
                        "میزان استفادهٔ شما از زلکو به پلن فعالتان بستگی دارد: هر پلن تعیین می‌کند در هر دوره چند پیام "
                        "می‌توانید بفرستید و کدام امکانات، مانند ساخت تصویر، در دسترس است. پلن کنونی و موجودی کیف "
                        "پولتان در بخش حساب کاربری نوار کناری نمایش داده می‌شود."),
                    QStringLiteral(
                        "برای ارتقا یا شارژ کیف پول، در نوار کناری «شارژ کیف پول» را بزنید، بسته‌ای را برگزینید و "
                        "پرداخت را به‌صورت آنلاین از درگاه امن بانکی انجام دهید. وقتی سهمیهٔ شما تمام شود، دستیار "
                        "به‌جای پاسخ، این موضوع را به شما اطلاع می‌دهد؛ می‌توانید تا آغاز دورهٔ بعد و تمدید سهمیه صبر "
                        "کنید یا با شارژ کیف پول بی‌درنگ ادامه دهید."),
                } },
            { .title = QStringLiteral("۵. تنظیمات و پشتیبانی از کار"),
                .paragraphs = {
                    QStringLiteral(
                        "در بخش تنظیمات می‌توانید نمایهٔ خود را ویرایش کنید، تصویرتان را تغییر دهید و پوسته و زبان "
                        "برنامه را برگزینید. اگر با خطایی موقت روبه‌رو شدید، اتصال اینترنت خود را بررسی کنید و پس از "
                        "چند لحظه دوباره تلاش کنید؛ اگر مشکل ادامه داشت، با پشتیبانی تماس بگیرید. برای گرفتن "
                        "بهترین پاسخ، هر بار یک پرسش روشن بپرسید، جزئیات مهم را بگویید و مشخص کنید پاسخ را در چه "
                        "قالبی می‌خواهید."),
                } },
        },
    };
}

} // namespace zelko::SiteGuideTexts
