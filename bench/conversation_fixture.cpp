/*
 * Builds a fixed conversation for benchmarks: conversationJson loops over conversationMessageCount
 * indexes, giving even indexes a user prompt from conversationPrompt and odd ones an assistant
 * reply from conversationReply, and wraps the list in one JSON object under "messages". Most
 * replies are a head chosen from six forms plus two sections appended by withDetails; one form is
 * a small JSON image object instead of Markdown. Every string depends only on its index, so each
 * call yields the same bytes.
 */
#include "conversation_fixture.h"

#include "core/json/json.h"
#include "core/text/user_message_content.h"

namespace zelko::bench {

namespace {

// The body most replies go on with: a few more paragraphs in both languages, a list, and code or a
// table, so that a message averages the size of a real conversation's (1,000 of them make about
// 1.6 MB of JSON).
QString details(int i, int part)
{
    // Both %1 markers in this paragraph take the part number, so part 1 reads "part 1" and "step
    // 1".
    QString text = QStringLiteral(
        "### Details, part %1\n\nThe answer above covers the common case (step %1 of the plan). When the input is "
        "large, the work is split "
        "into batches so that memory stays bounded, and each batch is checked before the next one starts. "
        "If a batch fails, only that batch is retried, which keeps the total time close to the time of one "
        "pass over the data. The same approach works for files, network streams and database cursors.\n\n")
                       .arg(part);
    // Persian paragraph with an embedded English term; its %1 is also the part number.
    text += QString::fromUtf8("برای داده‌های بزرگ، کار به چند بخش تقسیم "
                              "می‌شود تا حافظه محدود بماند و هر بخش پیش "
                              "از بخش بعدی بررسی شود. اگر بخشی شکست "
                              "بخورد، تنها همان بخش دوباره اجرا می‌شود؛ "
                              "به این ترتیب زمان کل نزدیک به زمان یک بار "
                              "گذر از داده‌ها می‌ماند. این روش برای "
                              "فایل‌ها، جریان‌های شبکه و نشانگرهای "
                              "پایگاه داده (database cursors) هم کار "
                              "می‌کند. (بخش %1)\n\n")
                .arg(part);
    // The batch size depends on both the message and the part, so sections differ between
    // messages: i = 3, part = 1 gives 504, and part 2 gives 505.
    text += QStringLiteral("1. Read a batch of at most `%1` records.\n2. Validate every record and keep the "
                           "errors.\n3. Write the batch in one transaction.\n4. Report progress.\n\n")
                .arg(500 + i + part);
    // Parts 1 and 2 of the same i always have opposite parity, so each withDetails reply gets
    // exactly one Python block and one table. For i = 3, part 1 makes 4 (table) and part 2 makes 5
    // (Python).
    if ((i + part) % 2 == 1) {
        text += QStringLiteral("```python\ndef batches(items, size):\n    batch = []\n    for item in items:\n"
                               "        batch.append(item)\n        if len(batch) == size:\n"
                               "            yield batch\n            batch = []\n    if batch:\n"
                               "        yield batch\n```\n\n");
    } else {
        // Table with Persian cells and an English header, so cell direction is mixed.
        text += QString::fromUtf8("| مرحله | زمان | Memory |\n|---|---|---|\n| خواندن | 12 ms | 4 MB |\n"
                                  "| بررسی | 3 ms | 1 MB |\n| نوشتن | 20 ms | 2 MB |\n\n");
    }
    // Closing paragraph that switches from Persian to English mid-sentence; %1 is again the part
    // number.
    text += QString::fromUtf8("در پایان، گزارش کوتاهی از خطاها نوشته "
                              "می‌شود تا بتوانید آن‌ها را یکی یکی "
                              "بررسی کنید. If you need the errors in a "
                              "file, pass `--report errors.csv` and each "
                              "failed record is written with its line "
                              "number and the reason it was rejected "
                              "(part %1).")
                .arg(part);
    // No trailing blank line here; withDetails inserts the separator between sections.
    return text;
}

QString withDetails(const QString &reply, int i)
{
    // Head, then part 1 and part 2, each joined by a blank line.
    return reply + QStringLiteral("\n\n") + details(i, 1) + QStringLiteral("\n\n") + details(i, 2);
}

} // namespace

// Replies come from odd indexes, and i / 2 advances by one per reply, so consecutive replies cycle
// through the six cases: i = 1 → 0, 3 → 1, 5 → 2, 7 → 3, 9 → 4, 11 → 5, 13 → 0.
QString conversationReply(int i)
{
    switch (i / 2 % 6) {
    case 0:
        // Persian heading, prose and list; %1 is the message index.
        return withDetails(
            QString::fromUtf8("## پاسخ %1\n\nاین یک پاسخ فارسی است با چند واژه English در میان متن، تا جهت هر "
                              "بند درست دیده شود. بند دوم کمی بلندتر است و چند خط را پر "
                              "می‌کند "
                              "تا "
                              "پیچیدن "
                              "متن هم سنجیده شود.\n\n- نکته اول\n- نکته دوم با `inline code`\n")
                .arg(i),
            i);
    case 1:
        return withDetails(
            QStringLiteral("Here is the function you asked for:\n\n```cpp\nint sum(const std::vector<int> &v)\n{\n"
                           "    return std::accumulate(v.begin(), v.end(), 0);\n}\n```\n\nIt runs in linear time."),
            i);
    case 2:
        return withDetails(
            QStringLiteral("| Plan | Price | Prompts |\n|---|---|---|\n| Basic | 0 | 50 per hour |\n| Pro | 10 | "
                           "unlimited |\n| Business | 25 | unlimited |\n\nPick the one that fits."),
            i);
    case 3:
        // The only case without details: the reply is a compact JSON object with an image list, a
        // prompt and a type key. The image id is i, for example id=7 for i = 7. The bytes from
        // toJsonBytes are turned into a QString through std::string.
        return QString::fromStdString(toJsonBytes(
            Json {
                { "images", Json::array({ Json { { "url", "/api/generated_image.php?id=" + std::to_string(i) } } }) },
                { "prompt", "a fox" },
                { "__zelko_type",
                    "generated_image" } }).toStdString());
    case 4:
        // Thirty copies of one sentence make a single long English paragraph that ends with a
        // quote line.
        return withDetails(QStringLiteral("A longer English answer. ").repeated(30)
                + QStringLiteral("\n\n> A quoted line to close with."),
            i);
    default:
        // Shortest head; the reply's size comes almost entirely from the two details sections.
        return withDetails(QString::fromUtf8("پاسخ کوتاه."), i);
    }
}

QString conversationPrompt(int i)
{
    // Indexes divisible by 5 get a prompt with two attachments. Among the even indexes
    // conversationJson passes, that means 0, 10, 20 and so on, one prompt in five.
    if (i % 5 == 0) {
        UserMessageAttachment picture;
        // The attachments use ids i and i + 1, so the image and the PDF of one prompt have
        // different ids.
        picture.id = QString::number(i);
        picture.name = QStringLiteral("photo.png");
        picture.kind = QStringLiteral("image");
        UserMessageAttachment pdf;
        pdf.id = QString::number(i + 1);
        pdf.name = QStringLiteral("report.pdf");
        pdf.kind = QStringLiteral("pdf");
        // The text and attachments are encoded into a single content string by
        // UserMessageContent::encode, not stored as separate fields.
        return UserMessageContent::encode(QStringLiteral("What do these show?"), { picture, pdf });
    }
    // Odd i gives the Persian prompt and even i the English one.
    return i % 2 ? QString::fromUtf8("لطفاً این را توضیح بده") : QStringLiteral("Please explain this in detail.");
}

QByteArray conversationJson()
{
    Json list = Json::array();
    for (int i = 0; i < conversationMessageCount; ++i) {
        // Parity decides both the role and which builder fills the content, so roles strictly
        // alternate, starting with the user at index 0.
        const bool user = i % 2 == 0;
        // Ids are "m-" plus the index, for example "m-0" to "m-999". The content goes in as UTF-8
        // through toStdString.
        list.push_back(Json { { "id", "m-" + std::to_string(i) }, { "role", user ? "user" : "assistant" },
            { "content", (user ? conversationPrompt(i) : conversationReply(i)).toStdString() } });
    }
    // One object with a single "messages" array holding all messages in index order.
    return toJsonBytes(Json { { "messages", list } });
}

} // namespace zelko::bench
