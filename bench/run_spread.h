#pragma once

// The median and the worst of a figure measured over several runs.

#include <QList>

#include <algorithm>

namespace zelko::bench {

struct Spread
{
    double median = 0;
    double worst = 0;
};

// `higherIsWorse` is false for figures where less is worse (updates per second).
inline Spread spreadOf(QList<double> values, bool higherIsWorse = true)
{
    if (values.isEmpty())
        return {};
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    const double median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return { median, higherIsWorse ? values.last() : values.first() };
}

} // namespace zelko::bench
