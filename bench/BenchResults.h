// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillo {

// Times and sizes recorded by the PNG benchmarks, for the summary lines printed after the run.
class BenchResults
{
public:
    enum class Writer { ours, qt };

    static BenchResults &instance();

    void addTime(Writer writer, QSize size, const QString &kind, double seconds);
    void setBytes(Writer writer, QSize size, const QString &kind, qint64 bytes);

    // The middle value (the mean of the two middle ones for an even count); 0 for none.
    static double median(std::vector<double> values);

    // One line per size, largest last: "png WxH: speedup Rx, size Sx", where R is Qt's median time over
    // ours and S our bytes over Qt's, each the median over the corpus images of that size.
    QStringList pngSummary() const;

private:
    struct Samples
    {
        std::vector<double> seconds;
        qint64 bytes = 0;
    };
    using Key = std::tuple<int, int, QString>; // width, height, kind
    QMap<Key, Samples> &samples(Writer writer) { return writer == Writer::ours ? m_ours : m_qt; }

    QMap<Key, Samples> m_ours;
    QMap<Key, Samples> m_qt;
};

} // namespace quillo
