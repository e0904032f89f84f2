// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Our PNG reader against Qt's on the files a screenshot portal hands over (libpng's defaults, as its capture
// program writes them), alternating in every iteration.
#include "BenchMedian.h"
#include "BenchSizes.h"
#include "ScreenCorpus.h"
#include "imaging/PngDecoder.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>

#include <benchmark/benchmark.h>

namespace quillo {

namespace {

void decode(benchmark::State &state, ScreenCorpus::Kind kind, QSize size)
{
    QByteArray file;
    {
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png")
            .write(ScreenCorpus::shared(kind, size).convertToFormat(QImage::Format_RGB32));
    }
    std::vector<double> ours, qt;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const std::optional<Result<QImage>> image = PngDecoder::decode(file, qint64(1) << 30);
        ours.push_back(timer.nsecsElapsed() / 1e6);
        if (!image || !*image) {
            state.SkipWithError("our reader did not read the file");
            return;
        }
        timer.restart();
        benchmark::DoNotOptimize(QImage::fromData(file));
        qt.push_back(timer.nsecsElapsed() / 1e6);
        state.SetIterationTime(ours.back() / 1e3);
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["qt_ms"] = median(qt);
    state.counters["x_qt"] = median(ours) / std::max(median(qt), 1e-9);
    state.counters["file_KiB"] = double(file.size()) / 1024;
}

const bool registered = [] {
    for (const QSize size : benchSizes()) {
        for (const ScreenCorpus::Kind kind : ScreenCorpus::kinds()) {
            const QString name = QStringLiteral("png/decode/%1x%2/%3")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(ScreenCorpus::name(kind));
            benchmark::RegisterBenchmark(qPrintable(name), decode, kind, size)
                ->UseManualTime()
                ->Iterations(15)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace

} // namespace quillo
