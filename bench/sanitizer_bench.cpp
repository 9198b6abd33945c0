// Cleaning a reply as it grows: sanitize over the whole reply at several lengths, and one streamed
// update (a piece arrives, the reply is cleaned again) whole and with the incremental cleaner.
#include "core/text/assistant_content_sanitizer.h"
#include "core/text/streamed_reply_cleaner.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

const QStringList persianSentences = {
    QStringLiteral("مبلغ به کیف پول شما اضافه میشود و برای چت و تولید تصویر استفاده میشود."),
    QStringLiteral("نسخه جدید منتشر شده است. برای ادامه، نسخه جدید را دانلود و نصب کنید."),
    QStringLiteral("تیکت شما در حال برسی است. پس از پاسخ کارشناس میتوانید پاسخ دهید."),
    QStringLiteral("نسخه جدید اپ منتشر شده است. برای ادامه، اپ را بروزرسانی کنید."),
    QStringLiteral("تا زمان بررسی تیکت فعلی، امکان ثبت تیکت جدید وجود ندارد."),
    QStringLiteral("تیم پشتیبانی زلکو، ۲۴ ساعته و ۷ روز هفته همراه شماست."),
    QStringLiteral("اپلیکیشن موقتاً در دسترس نیست. لطفاً بعداً تلاش کنید."),
    QStringLiteral("برای تولید یا ویرایش تصویر باید وارد حساب شوید."),
};

const QStringList englishSentences = {
    QStringLiteral("The function walks the list once and keeps a running total, so its cost grows with the input."),
    QStringLiteral("If you need the result sorted, sort a copy instead of the original to keep the caller's order."),
    QStringLiteral("Network calls can fail for many reasons; retry only those that are safe to repeat."),
    QStringLiteral("A small cache in front of the service removes most repeated lookups during a session."),
    QStringLiteral("Measure before you optimise: the slow part is rarely where it first appears to be."),
};

const QString codeBlock
    = QStringLiteral("```cpp\n"
                     "template <typename T>\n"
                     "std::vector<T> merge(const std::vector<T> &a, const std::vector<T> &b)\n"
                     "{\n"
                     "    std::vector<T> out;\n"
                     "    out.reserve(a.size() + b.size());\n"
                     "    std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));\n"
                     "    return out; // a < b keeps order\n"
                     "}\n"
                     "```");

const QString thoughtBlock = QStringLiteral(
    "<think>\nThe user asks about merging. I should answer in the same language, keep it short and show "
    "code.\n</think>");

const QString metaLines = QStringLiteral("* Drafting the answer\nLanguage: English\nThought: here is the plan");

// A reply of about `bytes` UTF-8 bytes: a thought block, meta lines, Persian and English prose,
// code blocks, a list and a repeated paragraph, in a fixed order.
QString reply(qsizetype bytes, bool withThoughts = true)
{
    QStringList blocks;
    if (withThoughts)
        blocks = { thoughtBlock, metaLines };
    qsizetype size = 0;
    for (int i = 0; size < bytes; ++i) {
        QString block;
        switch (i % 6) {
        case 0:
        case 3:
            block = persianSentences.at(i % persianSentences.size()) + u' '
                + persianSentences.at((i + 1) % persianSentences.size());
            break;
        case 1:
            block = englishSentences.at(i % englishSentences.size()) + u' '
                + englishSentences.at((i + 2) % englishSentences.size());
            break;
        case 2:
            block = codeBlock;
            break;
        case 4:
            block = QStringLiteral("- **First**: %1\n- **Second**: `%2`\n- Third")
                        .arg(englishSentences.at(i % englishSentences.size()), QString::number(i));
            break;
        default:
            block = englishSentences.first();
            break;
        }
        size += block.toUtf8().size() + 2;
        blocks.append(block);
    }
    return blocks.join(QStringLiteral("\n\n"));
}

void sanitizeReply(benchmark::State &state)
{
    const QString text = reply(state.range(0) * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize(zelko::AssistantContentSanitizer::sanitize(text));
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

BENCHMARK(sanitizeReply)
    ->Arg(1)
    ->Arg(8)
    ->Arg(32)
    ->Arg(128)
    ->Arg(256)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One update of a reply streaming in, at the reply's length so far: a piece of 16 characters arrives and
// the text is cleaned again, whole (as the state and the bubble did) or by a StreamedReplyCleaner that
// has seen the reply up to then. The reply has no thought block, which would make every update whole.
void cleanStreamedReply(benchmark::State &state)
{
    constexpr qsizetype piece = 16;
    constexpr qsizetype stretch = 4096;
    const bool incremental = state.range(1) != 0;
    const QString text = reply(state.range(0) * 1024 + stretch * 2, false);
    // The size is counted in UTF-8 bytes; the text has fewer characters (Persian takes two bytes).
    const qsizetype start = text.size() - stretch * 2;
    zelko::StreamedReplyCleaner cleaner;
    qsizetype end = start;
    for (auto _ : state) {
        if (end > start + stretch) {
            state.PauseTiming();
            cleaner = zelko::StreamedReplyCleaner();
            (void)cleaner.clean(text.first(start));
            end = start;
            state.ResumeTiming();
        }
        end += piece;
        const QString grown = text.first(end);
        if (incremental)
            benchmark::DoNotOptimize(cleaner.clean(grown));
        else
            benchmark::DoNotOptimize(zelko::AssistantContentSanitizer::sanitize(grown));
    }
}

BENCHMARK(cleanStreamedReply)
    ->ArgsProduct({ { 8, 64, 256 }, { 0, 1 } })
    ->ArgNames({ "KiB", "incremental" })
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Keeps the median times of each size, to print the figures the budget speaks of: the time at
// 32 KiB and how the time grows to 256 KiB (linear growth gives 8).
class FigureReporter : public benchmark::ConsoleReporter
{
public:
    struct Times
    {
        double real = 0;
        double cpu = 0;
    };

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times[run.run_name.function_name + "/" + run.run_name.args]
                    = { run.GetAdjustedRealTime(), run.GetAdjustedCPUTime() };
        }
    }

    std::map<std::string, Times> times;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto small = reporter.times.find("sanitizeReply/32");
    const auto large = reporter.times.find("sanitizeReply/256");
    if (small != reporter.times.end() && large != reporter.times.end() && small->second.cpu > 0) {
        std::printf("sanitize 32 KiB (median): %.3f ms wall, %.3f ms CPU (budget 1 ms)\n", small->second.real / 1000,
            small->second.cpu / 1000);
        std::printf("sanitize 256 KiB (median): %.3f ms wall, %.3f ms CPU\n", large->second.real / 1000,
            large->second.cpu / 1000);
        std::printf("256 KiB / 32 KiB: %.2f wall, %.2f CPU (linear: 8, budget 10)\n",
            large->second.real / small->second.real, large->second.cpu / small->second.cpu);
    }
    benchmark::Shutdown();
    return 0;
}
