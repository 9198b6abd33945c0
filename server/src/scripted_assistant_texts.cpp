/*
 * Holds the two fixed phrase sets that the assistant code draws on, one Persian and one English.
 * Each set is built once on first use as a function-local static and returned by reference. Both
 * fill the same fields with matching counts, so a reply has the same shape in either language: two
 * greetings, three intros, four points, four deep steps, three links, twelve aspects, three
 * section items and two conclusions. Placeholders in braces are replaced by fill in the assistant
 * code, and each text uses only placeholders that code fills for it.
 */
#include "scripted_assistant_texts.h"

namespace zelko {

const AssistantPhrases &persianPhrases()
{
    // Designated initializers must follow the member order of AssistantPhrases, so the fields here
    // keep that order. The static is initialized once, and concurrent first calls share that one
    // instance. Adjacent string literals are joined with nothing added between them, so a needed
    // space must sit inside one of the pieces, as it does at each split in these Persian texts.
    static const AssistantPhrases phrases {
        .greetings = { "سلام! من دستیار هوش مصنوعی زلکو هستم. چطور می‌توانم "
                       "کمکتان "
                       "کنم؟",
            "سلام و وقت بخیر! هر پرسشی دارید بفرمایید؛ با کمال میل کمک "
            "می‌کنم." },
        .intros = { "در ادامه، مروری کوتاه و کاربردی بر **{topic}** آمده است.",
            "پرسش خوبی است. بیایید **{topic}** را قدم‌به‌قدم بررسی کنیم.",
            "برای پاسخ به **{topic}** بهتر است موضوع را از چند زاویه ببینیم." },
        .attachments = "فایل‌های پیوست را دریافت کردم: {names}. نکات زیر با توجه به آن‌ها نوشته "
                       "شده "
                       "است.",
        .pointsHeading = "### نکات کلیدی",
        .points = { "**تعریف روشن:** پیش از هر چیز، هدف و دامنه موضوع را مشخص کنید.",
            "**جمع‌آوری اطلاعات:** داده‌ها و منابع معتبر را کنار هم "
            "بگذارید.",
            "**مقایسه گزینه‌ها:** مزایا و معایب هر راه را بسنجید.",
            "**اقدام عملی:** با یک گام کوچک شروع کنید و نتیجه را ارزیابی کنید." },
        .tableHeading = "### مقایسه خلاصه",
        .table = "| گزینه | مزیت | محدودیت |\n"
                 "| --- | --- | --- |\n"
                 "| روش اول | سریع و ساده | دقت کمتر |\n"
                 "| روش دوم | دقیق و قابل اعتماد | زمان‌بر |\n"
                 "| روش سوم | انعطاف‌پذیر | نیازمند تجربه |",
        .deepHeading = "### تحلیل عمیق",
        .deepSteps
        = { "**صورت مسئله:** ابتدا فرض‌ها و محدودیت‌ها را مشخص می‌کنیم.",
            "**عوامل اثرگذار:** متغیرهای اصلی و رابطه میان آن‌ها را "
            "بررسی "
            "می‌کنیم.",
            "**سناریوها:** حالت خوش‌بینانه، محتمل و بدبینانه را کنار هم "
            "می‌گذاریم.",
            "**جمع‌بندی:** گزینه‌ای را برمی‌گزینیم که بیشترین سود را با کمترین "
            "ریسک "
            "دارد." },
        .deepQuote = "> نتیجه تحلیل: تصمیم خوب از داده‌های درست و معیارهای روشن به "
                     "دست "
                     "می‌آید.",
        .codeHeading = "### نمونه کد",
        .codeIntro = "نمونه زیر نشان می‌دهد این کار را چطور می‌توان به شکلی ساده "
                     "پیاده‌سازی "
                     "کرد:",
        .linksHeading = "### منابع بیشتر",
        .links = { "[راهنمای زلکو](https://example.com/zelko/guide)",
            "[پرسش‌های پرتکرار](https://example.com/zelko/faq)",
            "[مقاله‌های آموزشی](https://example.com/zelko/articles)" },
        .aspects = { "پیشینه", "مفاهیم پایه", "کاربردها", "چالش‌ها", "بهترین روش‌ها",
            "اشتباهات رایج", "ابزارها", "نمونه‌های واقعی", "ارزیابی نتایج",
            "چشم‌انداز آینده", "پرسش‌های متداول", "جمع‌بندی نهایی" },
        .sectionHeading = "### بخش {n}: {aspect}",
        .sectionBody = "در بخش {n} به {aspect} در زمینه **{topic}** می‌پردازیم. شناخت دقیق این "
                       "جنبه "
                       "کمک "
                       "می‌کند تصمیم‌های بهتری بگیرید و از دوباره‌کاری پرهیز کنید. معمولاً بهتر "
                       "است "
                       "ابتدا "
                       "تصویر کلی را ببینید، سپس به جزئیات بپردازید و در پایان نتیجه را با هدف اولیه "
                       "مقایسه کنید.",
        .sectionItems = { "مهم‌ترین پرسش درباره {aspect} را یادداشت کنید.",
            "برای {aspect} یک معیار قابل اندازه‌گیری تعیین کنید.",
            "نتیجه بررسی {aspect} را با یک نمونه واقعی بسنجید." },
        .conclusions = { "امیدوارم این توضیحات مفید باشد. اگر پرسش دیگری دارید، بفرمایید.",
            "اگر بخواهید، می‌توانم هر بخش را با جزئیات بیشتری توضیح "
            "دهم." },
        .imageWorking = "در حال ساخت تصویر…",
        .imageCaption = "تصویر ساخته شده برای: {topic}",
    };
    // Callers such as composeReply bind the result as a const reference, so the phrase set itself
    // is not copied per reply.
    return phrases;
}

const AssistantPhrases &englishPhrases()
{
    // Mirrors the Persian set field by field with the same counts, so index arithmetic gives
    // matching choices in both languages. For example, variant 4 picks the second intro in either
    // set, and a long reply cycles through twelve aspects in both. The table likewise has three
    // columns and three rows in each language.
    static const AssistantPhrases phrases {
        .greetings = { "Hello! I'm the Zelko AI assistant. How can I help you today?",
            "Hi there! Ask me anything and I'll do my best to help." },
        .intros = { "Here is a short, practical overview of **{topic}**.",
            "Good question. Let's go through **{topic}** step by step.",
            "To answer **{topic}** well, it helps to look at it from a few angles." },
        .attachments = "I received your attachments: {names}. The notes below take them into account.",
        .pointsHeading = "### Key points",
        .points = { "**Clear goal:** first decide what you want to achieve and where the limits are.",
            "**Gather facts:** collect reliable data and sources in one place.",
            "**Compare options:** weigh the pros and cons of each approach.",
            "**Act:** start with one small step and measure the result." },
        .tableHeading = "### Quick comparison",
        .table = "| Option | Strength | Limitation |\n"
                 "| --- | --- | --- |\n"
                 "| First approach | Fast and simple | Less precise |\n"
                 "| Second approach | Accurate and reliable | Takes longer |\n"
                 "| Third approach | Flexible | Needs experience |",
        .deepHeading = "### Deep analysis",
        .deepSteps = { "**The problem:** we start by stating the assumptions and constraints.",
            "**Driving factors:** we look at the main variables and how they interact.",
            "**Scenarios:** we compare the optimistic, likely and pessimistic cases.",
            "**Conclusion:** we pick the option with the best return for the least risk." },
        .deepQuote = "> Result: good decisions come from sound data and clear criteria.",
        .codeHeading = "### Code example",
        .codeIntro = "The example below shows a simple way to implement this:",
        .linksHeading = "### Further reading",
        .links = { "[Zelko guide](https://example.com/zelko/guide)",
            "[Frequently asked questions](https://example.com/zelko/faq)",
            "[Tutorials](https://example.com/zelko/articles)" },
        .aspects = { "Background", "Core concepts", "Applications", "Challenges", "Best practices", "Common mistakes",
            "Tools", "Real-world examples", "Measuring results", "Outlook", "Frequent questions", "Final summary" },
        .sectionHeading = "### Part {n}: {aspect}",
        .sectionBody = "Part {n} covers {aspect} in the context of **{topic}**. Understanding this aspect "
                       "well helps you make better decisions and avoid rework. It usually pays to see the "
                       "big picture first, then work through the details, and finally compare the outcome "
                       "with the original goal.",
        .sectionItems
        = { "Write down the most important question about {aspect}.", "Set a measurable criterion for {aspect}.",
            "Check what you learned about {aspect} against a real example." },
        .conclusions = { "I hope this helps. Feel free to ask a follow-up question.",
            "If you like, I can go into more detail on any of these parts." },
        .imageWorking = "Creating your image…",
        .imageCaption = "Image created for: {topic}",
    };
    // The returned reference stays valid for the rest of the program because the object is a
    // function-local static.
    return phrases;
}

} // namespace zelko
