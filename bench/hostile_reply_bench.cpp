// Replies shaped to hurt: for each shape at 256 K and 1 M characters, the time from the reply's text
// to its first screen as the chat shows it (the reply cleaned, parsed, laid out and painted in a
// message bubble in a window), the time to lay the whole reply out, and how the first screen grows
// from 256 K to 1 M (linear is 4): "ratio 1" for the first screen, "ratio w" for the whole layout.
// Each figure is the best of a few runs.
//
//   hostile_reply_bench [shape-name-part …]   only the shapes whose name contains one of the parts

#include "bench_app.h"
#include "core/storage/memory_secure_store.h"
#include "core/theme/zelko_theme.h"
#include "models/chat_message.h"
#include "providers/app_state.h"
#include "widgets/chat/message_bubble.h"
#include "widgets/markdown/markdown_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QStandardPaths>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace zelko;
using namespace zelko::bench;

namespace {

constexpr int windowWidth = 900;
constexpr int screenHeight = 800;
constexpr qsizetype small = 256 * 1024;
constexpr qsizetype large = 1024 * 1024;
constexpr int runs = 3;
// A shape slower than this at one run is not run again: its figure is clear enough.
constexpr double repeatBelowMs = 2000;

struct Shape
{
    const char *name;
    // Builds a reply of about `length` UTF-16 code units.
    std::function<QString(qsizetype length)> build;
};

// Repeats `unit` until the text is `length` long (cut there).
QString repeatTo(const QString &unit, qsizetype length)
{
    QString text = unit.repeated(int(length / unit.size() + 1));
    text.truncate(length);
    return text;
}

QString longWord(qsizetype length)
{
    return repeatTo(QStringLiteral("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0NTY3ODk"), length);
}

QString bidiIsolates(qsizetype length)
{
    // Isolates and embeddings opened and never closed, between Persian and English words.
    return repeatTo(QStringLiteral("\u2067سلام \u2066hello \u202Bمتن \u202Aword \u2068۱۲۳ "), length);
}

QString mixedScripts(qsizetype length)
{
    return repeatTo(QStringLiteral("نسخه 2.4.1 را از example نصب کنید، سپس ۳ بار restart کنید. "), length);
}

QString wideTable(qsizetype length)
{
    // Header, delimiter and one row, each a third of the reply.
    const qsizetype columns = std::max<qsizetype>(1, length / 12);
    const QString row = QStringLiteral("| x ").repeated(int(columns)) + QStringLiteral("|\n");
    return row + QStringLiteral("|---").repeated(int(columns)) + QStringLiteral("|\n") + row;
}

QString bareAddresses(qsizetype length)
{
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += QStringLiteral("www.example%1.com ").arg(i);
    return text;
}

QString backtickRuns(qsizetype length)
{
    // Runs of 1, 2, 3 … backticks with a word after each: no run ever finds its closing twin.
    QString text;
    for (int run = 1; text.size() < length; ++run)
        text += QString(run, QLatin1Char('`')) + QStringLiteral(" a ");
    return text;
}

QString thoughtTags(qsizetype length)
{
    // Thought tags nested, closed twice, left open, and bare markers and labels, with text between.
    return repeatTo(
        QStringLiteral("<think>a <thought>b</thought> c</think> answer </think> thought> d think: e <THINK x=1>f\n"),
        length);
}

QString emphasisNesting(qsizetype length)
{
    return repeatTo(QStringLiteral("*_**__"), length / 2) + QStringLiteral("x")
        + repeatTo(QStringLiteral("__**_*"), length / 2);
}

QString bracketRuns(qsizetype length)
{
    return repeatTo(QStringLiteral("[[["), length);
}

QString codeFences(qsizetype length)
{
    return repeatTo(QStringLiteral("```\ncode\n```\ntext\n"), length);
}

QString headings(qsizetype length)
{
    return repeatTo(QStringLiteral("# Heading\n## عنوان\n###### h\n"), length);
}

const std::vector<Shape> &shapes()
{
    static const std::vector<Shape> all {
        { "long word", longWord },
        { "bidi isolates", bidiIsolates },
        { "mixed scripts", mixedScripts },
        { "wide table", wideTable },
        { "bare addresses", bareAddresses },
        { "backtick runs", backtickRuns },
        { "thought tags", thoughtTags },
        { "emphasis nesting", emphasisNesting },
        { "[[[ runs", bracketRuns },
        { "code fences", codeFences },
        { "headings", headings },
    };
    return all;
}

struct Figures
{
    double firstScreenMs = 0;
    double wholeLayoutMs = 0;
};

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// One run: a bubble of the reply in a window, its first screen painted; then the rest laid out.
Figures measureOnce(AppState &state, const QString &reply)
{
    QWidget window;
    window.resize(windowWidth, screenHeight);
    window.show();
    ChatMessage message;
    message.role = QStringLiteral("assistant");
    message.content = reply;
    const int width = int(windowWidth * MessageBubble::widthShare);

    QElapsedTimer timer;
    timer.start();
    auto *bubble = new MessageBubble(state, message, false, &window);
    bubble->resize(width, bubble->heightForWidth(width));
    bubble->show();
    QImage image(width, screenHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    bubble->render(&image, QPoint(), QRegion(0, 0, width, screenHeight), QWidget::DrawChildren);
    Figures figures;
    figures.firstScreenMs = elapsedMs(timer);

    timer.start();
    if (auto *view = bubble->findChild<MarkdownView *>())
        view->layoutAll();
    figures.wholeLayoutMs = figures.firstScreenMs + elapsedMs(timer);
    return figures;
}

Figures measure(AppState &state, const QString &reply)
{
    Figures best = measureOnce(state, reply);
    for (int run = 1; run < runs && best.firstScreenMs + best.wholeLayoutMs < repeatBelowMs; ++run) {
        const Figures next = measureOnce(state, reply);
        best.firstScreenMs = std::min(best.firstScreenMs, next.firstScreenMs);
        best.wholeLayoutMs = std::min(best.wholeLayoutMs, next.wholeLayoutMs);
    }
    return best;
}

bool wanted(const char *name, int argc, char **argv)
{
    if (argc < 2)
        return true;
    for (int i = 1; i < argc; ++i) {
        if (QString::fromUtf8(name).contains(QString::fromLocal8Bit(argv[i])))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenUnlessSet();
    QApplication app(argc, argv);
    prepareBenchApp(app, QStringLiteral("hostile-reply"));
    AppState state;

    std::printf("%-18s %14s %14s %14s %14s %8s %8s\n", "shape", "first 256K ms", "whole 256K ms", "first 1M ms",
        "whole 1M ms", "ratio 1", "ratio w");
    for (const Shape &shape : shapes()) {
        if (!wanted(shape.name, argc, argv))
            continue;
        const Figures at256 = measure(state, shape.build(small));
        const Figures at1M = measure(state, shape.build(large));
        std::printf("%-18s %14.1f %14.1f %14.1f %14.1f %8.2f %8.2f\n", shape.name, at256.firstScreenMs,
            at256.wholeLayoutMs, at1M.firstScreenMs, at1M.wholeLayoutMs,
            at1M.firstScreenMs / std::max(at256.firstScreenMs, 0.001),
            at1M.wholeLayoutMs / std::max(at256.wholeLayoutMs, 0.001));
        std::fflush(stdout);
    }
    return 0;
}
