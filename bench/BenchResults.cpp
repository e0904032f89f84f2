// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchResults.h"
#include "BenchMedian.h"

#include <algorithm>

namespace quillo {

double BenchResults::median(std::vector<double> values)
{
    return quillo::median(std::move(values));
}

BenchResults &BenchResults::instance()
{
    static BenchResults results;
    return results;
}

void BenchResults::addTime(Writer writer, QSize size, const QString &kind, double seconds)
{
    samples(writer)[{size.width(), size.height(), kind}].seconds.push_back(seconds);
}

void BenchResults::setBytes(Writer writer, QSize size, const QString &kind, qint64 bytes)
{
    samples(writer)[{size.width(), size.height(), kind}].bytes = bytes;
}

QStringList BenchResults::pngSummary() const
{
    // Keyed by pixel count first so the lines come smallest to largest.
    QMap<std::tuple<qint64, int, int>, std::pair<std::vector<double>, std::vector<double>>> bySize;
    for (auto it = m_ours.cbegin(); it != m_ours.cend(); ++it) {
        const auto qt = m_qt.constFind(it.key());
        if (qt == m_qt.cend() || it->seconds.empty() || qt->seconds.empty() || qt->bytes <= 0)
            continue;
        const QSize size(std::get<0>(it.key()), std::get<1>(it.key()));
        auto &ratios = bySize[{qint64(size.width()) * size.height(), size.width(), size.height()}];
        ratios.first.push_back(median(qt->seconds) / median(it->seconds));
        ratios.second.push_back(double(it->bytes) / double(qt->bytes));
    }
    QStringList lines;
    for (auto it = bySize.cbegin(); it != bySize.cend(); ++it) {
        lines << QStringLiteral("png %1x%2: speedup %3x, size %4x")
                     .arg(std::get<1>(it.key()))
                     .arg(std::get<2>(it.key()))
                     .arg(median(it->first), 0, 'f', 1)
                     .arg(median(it->second), 0, 'f', 2);
    }
    return lines;
}

} // namespace quillo
