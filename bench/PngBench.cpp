// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Our PNG writer against Qt's at its default setting, on the same images in the same run.
#include "BenchResults.h"
#include "BenchSizes.h"
#include "PeakMemory.h"
#include "ScreenCorpus.h"
#include "imaging/PngEncoder.h"

#include <QBuffer>
#include <QImageWriter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <functional>

namespace quillo {

namespace {

std::optional<QByteArray> qtPng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> ourPng(const QImage &image)
{
    return PngEncoder::encode(image, 144);
}

void measure(benchmark::State &state, BenchResults::Writer writer, ScreenCorpus::Kind kind, QSize size)
{
    const QImage &image = ScreenCorpus::shared(kind, size);
    const auto encode = writer == BenchResults::Writer::ours ? &ourPng : &qtPng;
    const QString name = ScreenCorpus::name(kind);
    qint64 bytes = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        const std::clock_t cpuStart = std::clock();
        const auto start = std::chrono::steady_clock::now();
        const auto png = encode(image);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSeconds += double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        if (!png) {
            state.SkipWithError("encoding failed");
            return;
        }
        bytes = png->size();
        state.SetIterationTime(seconds);
        BenchResults::instance().addTime(writer, size, name, seconds);
    }
    BenchResults::instance().setBytes(writer, size, name, bytes);
    state.counters["bytes"] = double(bytes);
    // Processor time of all threads per encode: on a busy machine, this over the cores used is what the
    // wall time would be without the other load.
    state.counters["cpu_ms"] = cpuSeconds * 1000 / double(state.iterations());
    state.counters["ratio"] = double(bytes) / (double(image.width()) * image.height() * 4);

    // Peak memory one encode adds on top of the image, outside the timed loop.
    PeakMemory::reset();
    const qint64 before = PeakMemory::residentBytes();
    benchmark::DoNotOptimize(encode(image));
    const qint64 peak = PeakMemory::peakBytes();
    if (before > 0 && peak > 0)
        state.counters["peak_MiB"] = double(peak - before) / (1 << 20);
}

const bool registered = [] {
    for (const QSize size : benchSizes()) {
        for (const ScreenCorpus::Kind kind : ScreenCorpus::kinds()) {
            const QString suffix =
                QStringLiteral("%1x%2/%3").arg(size.width()).arg(size.height()).arg(ScreenCorpus::name(kind));
            benchmark::RegisterBenchmark(qPrintable(QStringLiteral("png/ours/") + suffix), measure,
                                         BenchResults::Writer::ours, kind, size)
                ->UseManualTime()
                ->MinTime(1.0)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(qPrintable(QStringLiteral("png/qt/") + suffix), measure,
                                         BenchResults::Writer::qt, kind, size)
                ->UseManualTime()
                ->MinTime(1.0)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace

} // namespace quillo
