/*
 * Supplies Markdown replies for the benchmarks and screenshots. sampleReply returns one fixed
 * reply that mixes RTL and LTR text with most block kinds. realisticReply stacks numbered sections
 * until a UTF-8 byte target is reached. Both functions are inline in the header, so every program
 * that includes it builds its own text and needs no separate source file.
 */
#pragma once

#include <QString>

namespace zelko::bench {

// A reply as the assistant writes them: Persian prose with English terms, an English part, a
// table with mixed cells, code with long lines, a quote, nested lists and links.
inline QString sampleReply()
{
    // A raw literal, so the backslash in C:\Qt and the Markdown punctuation stay as written; the
    // UTF-8 bytes are decoded into UTF-16 here. The text starts with a heading and ends with a
    // newline.
    return QString::fromUtf8(R"(# راهنمای نصب Qt روی ویندوز

برای شروع، نسخهٔ **Qt 6.4** را از سایت رسمی دریافت کنید. این نسخه از `CMake` و کامپایلر *MSVC 2022* پشتیبانی می‌کند و حدود ۲۵۰۰ مگابایت فضا لازم دارد.
مراحل زیر را به ترتیب انجام دهید:

1. نصب‌کننده را اجرا کنید و گزینهٔ `MSVC 2022 64-bit` را انتخاب کنید.
2. مسیر نصب را به `C:\Qt` تغییر دهید.
   - ابزارهای جانبی مثل Ninja را هم انتخاب کنید.
   - در صورت نیاز Qt Creator را نصب کنید.
3. متغیر `PATH` را به‌روز کنید.

## جدول مقایسه

| ابزار | نسخه | Platform | توضیح |
|:------|:----:|---------:|-------|
| CMake | 3.25 | Windows | ابزار ساخت |
| Ninja | 1.11 | همه | سریع و سبک |
| MSVC | 2022 | Windows only | کامپایلر رسمی مایکروسافت |

> نکته: اگر از نسخهٔ قدیمی‌تر استفاده می‌کنید، ابتدا آن را حذف کنید.
> This note also applies to the English installer.

```cpp
#include <QApplication>
int main(int argc, char **argv) { QApplication app(argc, argv); return app.exec(); } // a deliberately long line that must scroll sideways instead of wrapping
```

### English section

Use the [official documentation](https://doc.qt.io/qt-6/) or visit https://www.qt.io for more. Text can be ~~struck~~, **bold** or *italic*, and numbers like 3.14 stay in place.

- First item in English
- دومین مورد به فارسی با واژهٔ English در میان
  - nested English item
  - زیرمورد فارسی

---

پایان راهنما. برای سؤال بیشتر به support@example.com ایمیل بزنید.
)");
}

// A long reply of about the given size in UTF-8 bytes, built from the kinds of sections the
// assistant writes: Persian and English prose with inline markup, headings, nested lists,
// tables with mixed cells, code blocks with long lines, quotes.
inline QString realisticReply(qsizetype bytes)
{
    // clang-format off
    const QString persian = QString::fromUtf8(
        "در این بخش %1 توضیح می‌دهیم که چگونه **Qt Widgets** با `QTextLayout` متن راست‌به‌چپ را چیدمان می‌کند. "
        "اگر از نسخهٔ ۶.۴ استفاده می‌کنید، ابتدا مستندات [رسمی](https://doc.qt.io/qt-6/) را بخوانید و سپس "
        "تنظیمات پروژه را با CMake بسازید؛ این کار حدود %1 دقیقه طول می‌کشد و نتیجهٔ آن یک برنامهٔ سریع و *پایدار* است.\n"
        "در ادامه چند نکتهٔ مهم دربارهٔ کارایی، حافظه و ~~روش قدیمی~~ روش جدید آمده است.\n\n");
    // clang-format on
    const QString english = QStringLiteral(
        "Section %1 explains how the renderer keeps **streaming** smooth: only the changed tail is parsed again, "
        "and layout work is limited to what is visible. See https://example.com/docs/%1 for details, or run "
        "`cmake --build build --target app` to try it. Numbers such as 3.14 and 2,048 stay in place, and *emphasis* "
        "works as expected across line breaks in the source.\n\n");
    // Every template below has %1 markers that take the section number, so repeated sections
    // differ in their text and their numbers.
    const QString list = QString::fromUtf8(
        "- مورد اول با واژهٔ English در میان\n- Second item with `inline code`\n  - زیرمورد %1\n  - nested item %1\n"
        "- مورد سوم که کمی طولانی‌تر است تا در عرض کم به دو خط بشکند و "
        "ببینیم "
        "چگونه "
        "تورفتگی "
        "حفظ "
        "می‌شود\n\n"
        "1. Step one\n2. مرحلهٔ دوم\n3. Step three with **bold** text\n\n");
    // The delimiter row sets left, centre, right and default alignment for the four columns.
    const QString table = QString::fromUtf8(
        "| ابزار | نسخه | Platform | توضیح |\n|:------|:----:|---------:|-------|\n"
        "| CMake | 3.25 | Windows | ابزار ساخت %1 |\n| Ninja | 1.11 | همه | سریع و سبک |\n"
        "| MSVC | 2022 | Windows only | کامپایلر رسمی |\n| Qt | 6.4 | Cross-platform | کتابخانهٔ رابط کاربری |\n"
        "| md4c | 0.4.8 | C | Markdown parser |\n\n");
    // The comment line inside the block is long enough to exceed a narrow width, which makes the
    // block scroll sideways.
    const QString code = QStringLiteral(
        "```cpp\n#include <QApplication>\n#include <QTextLayout>\n\n"
        "// Section %1: a deliberately long line that must scroll sideways instead of wrapping inside the bubble.\n"
        "int main(int argc, char **argv)\n{\n    QApplication app(argc, argv);\n"
        "    const QString text = QStringLiteral(\"The quick brown fox jumps over the lazy dog, again and again.\");\n"
        "    for (int i = 0; i < %1; ++i)\n        process(text, i, /* options */ Options::Fast | Options::Cached);\n"
        "    return app.exec();\n}\n```\n\n");
    // A two-line quote, one Persian line and one English line with the section number.
    const QString quote = QString::fromUtf8(
        "> نکته: اگر از نسخهٔ قدیمی‌تر استفاده می‌کنید، ابتدا آن را "
        "حذف "
        "کنید.\n"
        "> This note also applies to section %1.\n\n");
    // The result is at least `bytes` long and overshoots by at most one section. For zero or a
    // negative size the loop never runs, and the reply is empty.
    QString reply;
    // Running UTF-8 total, kept apart from the string so the whole reply is never re-encoded.
    qsizetype size = 0;
    // Sections are numbered from 1, so the first four carry a table, code, a quote and a list, and
    // the pattern then repeats.
    for (int section = 1; size < bytes; ++section) {
        const QString number = QString::number(section);
        // %1 appears twice in the heading, and both take the number: "## Section 2 — …".
        QString part = QStringLiteral("## Section %1 — بخش %1\n\n").arg(number);
        // Every section starts with the Persian paragraph and then the English one.
        part += persian.arg(number) + english.arg(number);
        switch (section % 4) {
        case 0:
            part += list.arg(number);
            break;
        case 1:
            part += table.arg(number);
            break;
        case 2:
            part += code.arg(number);
            break;
        default:
            // Sections 3, 7, 11 and so on repeat the Persian paragraph after the quote, making
            // them the longest.
            part += quote.arg(number) + persian.arg(number);
            break;
        }
        // Size is measured in UTF-8 bytes, in which most Persian letters take two bytes against
        // one UTF-16 unit, so the reply's QString length is below `bytes`.
        size += part.toUtf8().size();
        reply += part;
    }
    return reply;
}

} // namespace zelko::bench
