#include "widgets/markdown/markdown_font_metrics.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <deque>
#include <utility>

namespace zelko {

const MarkdownFontMetrics &MarkdownFontMetrics::of(const QFont &font)
{
    // Fonts are few (body, headings, code) and every text shares the style's copies, so comparing
    // fonts finds them at once; the cache lives for the run on the GUI thread.
    static std::deque<std::pair<QFont, MarkdownFontMetrics>> cache;
    for (const auto &[known, metrics] : cache) {
        if (known == font)
            return metrics;
    }
    const QFontMetricsF metrics(font);
    const QString latin = QStringLiteral("The quick brown fox jumps over the lazy dog, 0123456789 times.");
    const QString other = QString::fromUtf8("این یک متن نمونه برای سنجیدن پهنای حروف فارسی است، ۱۲۳۴.");
    MarkdownFontMetrics result;
    result.latinAdvance = metrics.horizontalAdvance(latin) / latin.size();
    result.otherAdvance = metrics.horizontalAdvance(other) / other.size();
    result.pixelSize = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    cache.emplace_back(font, result);
    return cache.back().second;
}

qreal MarkdownFontMetrics::estimateWidth(QStringView text) const
{
    qsizetype latin = 0;
    qsizetype other = 0;
    for (const QChar c : text) {
        if (c.unicode() < 0x0530)
            ++latin;
        else if (!c.isLowSurrogate())
            ++other;
    }
    return qreal(latin) * latinAdvance + qreal(other) * otherAdvance;
}

} // namespace zelko
