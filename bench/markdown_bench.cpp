#include "markdown_sample.h"
#include "widgets/markdown/markdown_incremental_parser.h"
#include "widgets/markdown/markdown_parser.h"
#include "widgets/markdown/markdown_view.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>

using namespace zelko;

namespace {

constexpr int viewWidth = 720;
constexpr int screenHeight = 900;

const QString &reply(qsizetype bytes)
{
    static std::map<qsizetype, QString> replies;
    auto found = replies.find(bytes);
    if (found == replies.end())
        found = replies.emplace(bytes, bench::realisticReply(bytes)).first;
    return found->second;
}

// Paints a rectangle of the view the way the window would.
void paint(MarkdownView &view, const QRect &area)
{
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    view.render(&image, QPoint(), QRegion(area), QWidget::DrawChildren);
    benchmark::DoNotOptimize(image.constBits());
}

std::unique_ptr<MarkdownView> viewOf(const QString &markdown)
{
    auto view = std::make_unique<MarkdownView>();
    view->setLayoutDirection(Qt::RightToLeft);
    view->setMarkdown(markdown);
    view->flush();
    view->resize(viewWidth, view->heightForWidth(viewWidth));
    return view;
}

// Parse, build, lay out and paint the first screen of a reply.
void firstScreen(benchmark::State &state)
{
    const QString &markdown = reply(state.range(0));
    for (auto _ : state) {
        auto view = viewOf(markdown);
        view->prepareRegion(QRect(0, 0, viewWidth, screenHeight));
        paint(*view, QRect(0, 0, viewWidth, screenHeight));
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * markdown.toUtf8().size());
}

// The same with every item laid out (what idle time completes afterwards).
void wholeLayout(benchmark::State &state)
{
    const QString &markdown = reply(state.range(0));
    for (auto _ : state) {
        auto view = viewOf(markdown);
        view->layoutAll();
        benchmark::DoNotOptimize(view->heightForWidth(viewWidth));
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * markdown.toUtf8().size());
}

void parseOnly(benchmark::State &state)
{
    const QByteArray utf8 = reply(state.range(0)).toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownParser::parse(utf8).blocks.size());
    state.SetBytesProcessed(state.iterations() * utf8.size());
}

// One paragraph of bare addresses, as a reply listing sources may hold; its cost should grow
// linearly with the number of addresses.
void manyAddresses(benchmark::State &state)
{
    QByteArray utf8;
    for (int64_t i = 0; i < state.range(0); ++i)
        utf8 += "www.example" + QByteArray::number(i) + ".com ";
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownParser::parse(utf8).blocks.size());
    state.SetBytesProcessed(state.iterations() * utf8.size());
}

// Lays out and paints the first screen of a table of many columns, which scrolls sideways.
void wideTable(benchmark::State &state)
{
    const QString row = QStringLiteral("| x ").repeated(int(state.range(0))) + QStringLiteral("|\n");
    const QString markdown = row + QStringLiteral("|---").repeated(int(state.range(0))) + QStringLiteral("|\n") + row;
    for (auto _ : state) {
        auto view = viewOf(markdown);
        paint(*view, QRect(0, 0, viewWidth, screenHeight));
    }
}

// Lays out and paints the first screen of a table of many rows.
void tallTable(benchmark::State &state)
{
    const QString markdown
        = QStringLiteral("| a | b |\n|---|---|\n") + QStringLiteral("| x | y |\n").repeated(int(state.range(0)));
    for (auto _ : state) {
        auto view = viewOf(markdown);
        paint(*view, QRect(0, 0, viewWidth, screenHeight));
    }
}

// For comparison: Qt's own Markdown import and a full layout of the same text.
void qtTextDocument(benchmark::State &state)
{
    const QString &markdown = reply(state.range(0));
    const QFont font = MarkdownStyle::light().bodyFont;
    for (auto _ : state) {
        QTextDocument document;
        document.setDefaultFont(font);
        document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
        document.setTextWidth(viewWidth);
        benchmark::DoNotOptimize(document.size());
    }
    state.SetBytesProcessed(state.iterations() * markdown.toUtf8().size());
}

// One step of a 64 KiB reply streaming in 16 bytes at a time, the view following its end.
// Argument 0: parsing only; 1: parsing, rebuilding what changed and laying out the bottom
// screen; 2: that and painting the whole bottom screen.
void streamingStep(benchmark::State &state)
{
    const QString &markdown = reply(64 * 1024);
    constexpr qsizetype step = 16;
    const qsizetype startAt = markdown.size() / 2;
    const auto stage = state.range(0);
    MarkdownIncrementalParser parser;
    std::unique_ptr<MarkdownView> view;
    qsizetype length = markdown.size();
    int rebuilt = 0;
    for (auto _ : state) {
        if (length + step > markdown.size()) {
            state.PauseTiming();
            parser = MarkdownIncrementalParser();
            parser.update(markdown.left(startAt));
            if (view)
                rebuilt += view->stats().rebuiltItems;
            view = viewOf(markdown.left(startAt));
            view->layoutAll();
            rebuilt -= view->stats().rebuiltItems;
            length = startAt;
            state.ResumeTiming();
        }
        length += step;
        if (stage == 0) {
            benchmark::DoNotOptimize(parser.update(markdown.left(length)));
            continue;
        }
        view->setMarkdown(markdown.left(length));
        view->flush();
        const int height = view->heightForWidth(viewWidth);
        view->resize(viewWidth, height);
        const QRect bottom(0, std::max(0, height - screenHeight), viewWidth, std::min(height, screenHeight));
        view->prepareRegion(bottom);
        if (stage == 2)
            paint(*view, bottom);
    }
    if (view)
        state.counters["rebuilt_items_per_step"]
            = benchmark::Counter(double(rebuilt + view->stats().rebuiltItems), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(firstScreen)->Arg(32 * 1024)->Arg(200 * 1000)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeLayout)->Arg(32 * 1024)->Arg(200 * 1000)->Unit(benchmark::kMillisecond);
BENCHMARK(parseOnly)->Arg(32 * 1024)->Arg(200 * 1000)->Unit(benchmark::kMillisecond);
BENCHMARK(manyAddresses)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(wideTable)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(tallTable)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(qtTextDocument)->Arg(32 * 1024)->Arg(200 * 1000)->Unit(benchmark::kMillisecond);
BENCHMARK(streamingStep)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString fonts = QStringLiteral(ZELKO_SOURCE_DIR "/assets/fonts/");
    for (const char *weight : { "Regular", "Medium", "Bold" })
        QFontDatabase::addApplicationFont(fonts + QStringLiteral("Vazirmatn-%1.ttf").arg(QLatin1String(weight)));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
