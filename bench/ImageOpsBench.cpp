// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The other export encoders and the pixel operations that run on every full-size capture.
#include "BenchSizes.h"
#include "PeakMemory.h"
#include "ScreenCorpus.h"
#include "imaging/ImageOps.h"

#include <benchmark/benchmark.h>

namespace quillo {

namespace {

const QImage &desktop(QSize size)
{
    return ScreenCorpus::shared(ScreenCorpus::Kind::desktop, size);
}

void encode(benchmark::State &state, FileFormat format, QSize size)
{
    const QImage &image = desktop(size);
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto encoded = ImageOps::encode(image, format, 2);
        if (!encoded) {
            state.SkipWithError("encoding failed");
            return;
        }
        bytes = encoded->size();
    }
    state.counters["bytes"] = double(bytes);
}

void bitmap(benchmark::State &state, std::optional<int> longestSide)
{
    const QImage &image = desktop(largestBenchSize());
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageOps::bitmap(image, longestSide));
}

void resize(benchmark::State &state)
{
    const QImage &image = desktop(largestBenchSize());
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageOps::resize(image, image.width() / 2, image.height() / 2));
}

const bool registered = [] {
    const std::pair<FileFormat, const char *> formats[] = {
        {FileFormat::jpg, "jpeg"}, {FileFormat::heic, "heic"}, {FileFormat::tiff, "tiff"}};
    for (const QSize size : benchSizes()) {
        for (const auto &[format, name] : formats) {
            benchmark::RegisterBenchmark(qPrintable(QStringLiteral("encode/%1/%2x%3/desktop")
                                                        .arg(QLatin1String(name))
                                                        .arg(size.width())
                                                        .arg(size.height())),
                                         encode, format, size)
                ->MinTime(0.5)
                ->Unit(benchmark::kMillisecond);
        }
    }
    const QString big =
        QStringLiteral("%1x%2").arg(largestBenchSize().width()).arg(largestBenchSize().height());
    benchmark::RegisterBenchmark(qPrintable(QStringLiteral("imageops/bitmap/full/") + big), bitmap,
                                 std::nullopt)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(qPrintable(QStringLiteral("imageops/bitmap/800/") + big), bitmap, 800)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(qPrintable(QStringLiteral("imageops/resize/half/") + big), resize)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

} // namespace quillo
