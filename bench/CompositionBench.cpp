// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Composing a 2560 x 1600 capture (scale 2) as the automatic background does, on the blurred desktop picture
// with the drop shadow and a laptop frame, and on the default recipe (matching gradient, rounded, shadowed):
// cold (fresh caches: blur, gradient, shadow and body layer made anew) and warm (the same recipe again). The
// counter x_copy is each figure over the time of one plain copy of the capture into a bitmap of the
// composition's size, measured in the same run.
#include "BenchResults.h"
#include "PeakMemory.h"
#include "ScreenCorpus.h"
#include "backgrounds/AutoBackgroundProcessor.h"
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/CompositionPainter.h"
#include "backgrounds/WallpaperProvider.h"
#include "capture/DisplayCatalog.h"
#include "core/DefaultsStore.h"
#include "core/Preferences.h"
#include "imaging/BoxAverage.h"
#include "imaging/PngEncoder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace quillo {

namespace {

const QSize captureSize(2560, 1600);
constexpr double captureScale = 2;

// One desktop picture for every display.
class PictureSource final : public WallpaperSource
{
public:
    QImage picture = ScreenCorpus::make(ScreenCorpus::Kind::photo, {3200, 2000});
    std::optional<QImage> drawnWallpaper(const QString &) override { return picture; }
    std::optional<QSize> displayPixelSize(const QString &) override { return picture.size(); }
    std::optional<QString> wallpaperFile() override { return std::nullopt; }
};

BackgroundPresetData blurredWallpaperInLaptop()
{
    BackgroundPresetData r;
    r.source = BackgroundPresetData::Source::image;
    r.imageKind = BackgroundPresetData::ImageKind::wallpaperBlurred;
    r.device = DeviceFrame::macBook;
    return r;
}

const QImage &capture()
{
    static const QImage image = ScreenCorpus::make(ScreenCorpus::Kind::desktop, captureSize);
    return image;
}

// The median time of a plain copy of the capture into a bitmap of the composition's size.
double copySeconds(QSize canvas)
{
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        timer.start();
        QImage bitmap(canvas, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(Qt::transparent);
        QPainter(&bitmap).drawImage(0, 0, capture());
        benchmark::DoNotOptimize(bitmap.constBits());
        times.push_back(timer.nsecsElapsed() / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One display, never changing.
class OneDisplay final : public DisplayCatalog
{
public:
    QList<DisplayInfo> displays() const override
    {
        DisplayInfo display;
        display.id = 1;
        display.name = QStringLiteral("bench");
        return {display};
    }
    std::optional<DisplayInfo> displayUnderPointer() const override { return displays().first(); }
};

struct Setup
{
    PictureSource source;
    OneDisplay display;
    WallpaperProvider wallpapers{source, [] { return true; }, display};
    Setup() { wallpapers.refresh(); }
};

void compose(benchmark::State &state, const BackgroundPresetData &recipe, bool warm)
{
    Setup setup;
    auto pictures = std::make_unique<BackgroundRenderer>(&setup.wallpapers);
    auto painter = std::make_unique<CompositionPainter>(*pictures);
    const Result<QImage> first =
        AutoBackgroundProcessor::compose(*painter, capture(), captureScale, recipe, 1);
    if (!first) {
        state.SkipWithError("the composition failed");
        return;
    }
    const double copy = copySeconds(first->size());
    double total = 0;
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            painter.reset();
            pictures = std::make_unique<BackgroundRenderer>(&setup.wallpapers);
            painter = std::make_unique<CompositionPainter>(*pictures);
            state.ResumeTiming();
        }
        QElapsedTimer timer;
        timer.start();
        const Result<QImage> composed =
            AutoBackgroundProcessor::compose(*painter, capture(), captureScale, recipe, 1);
        benchmark::DoNotOptimize(composed);
        total += timer.nsecsElapsed() / 1e9;
    }
    state.counters["x_copy"] = total / double(state.iterations()) / copy;
    state.counters["pixels"] = double(first->width()) * first->height();
}

// The automatic background with fresh default settings, as the pipeline builds it.
struct Pipeline
{
    QTemporaryDir dir;
    DefaultsStore store{dir.filePath(QStringLiteral("settings.json"))};
    Preferences preferences{store};
    OneDisplay display;
    BackgroundRenderer pictures;
    CompositionPainter painter{pictures};
    AutoBackgroundProcessor processor{preferences.backgrounds(), preferences.editor(), painter, nullptr,
                                      display};
};

// The automatic background as the pipeline runs it, on the default recipe: the time process() holds the
// calling (interface) thread, the time until the composed picture is there, and, in the same run, the
// composition drawn whole on the calling thread (how the pipeline composed before: every millisecond of it
// a stall of the interface).
void pipelineComposition(benchmark::State &state, QSize size, double scale, QImage::Format format)
{
    Pipeline pipeline;
    CompositionPainter &painter = pipeline.painter;
    AutoBackgroundProcessor &processor = pipeline.processor;
    const QImage image = ScreenCorpus::make(ScreenCorpus::Kind::interface, size).convertToFormat(format);
    const BackgroundPresetData recipe;
    std::vector<double> calling, total, direct, onePass;
    for (auto _ : state) {
        const auto result = CaptureResult::create(image, scale, CaptureResult::Kind::area);
        QElapsedTimer timer;
        timer.start();
        QFuture<void> done = processor.process(result);
        calling.push_back(timer.nsecsElapsed() / 1e6);
        while (!done.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        total.push_back(timer.nsecsElapsed() / 1e6);
        if (!result->background()) {
            state.SkipWithError("the composition failed");
            return;
        }
        timer.restart();
        benchmark::DoNotOptimize(
            AutoBackgroundProcessor::compose(painter, image, scale, recipe, std::nullopt));
        direct.push_back(timer.nsecsElapsed() / 1e6);
        // The same picture painted in one pass on one thread (a no-op overlay keeps it whole), as before the
        // bands.
        CompositionPainter::Scene scene =
            AutoBackgroundProcessor::sceneOf(image, scale, recipe, std::nullopt).valueOr({});
        painter.resolveBackdrop(scene);
        timer.restart();
        benchmark::DoNotOptimize(painter.render(
            scene, CompositionPainter::outputScale(scene.recipe, scene.layout, scale), [](QPainter &) {}));
        onePass.push_back(timer.nsecsElapsed() / 1e6);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["calling_ms"] = median(calling);
    state.counters["total_ms"] = median(total);
    state.counters["on_main_before_ms"] = median(direct);
    state.counters["total_over_before"] = median(total) / median(direct);
    state.counters["calling_under_1ms"] = median(calling) < 1 ? 1 : 0;
    state.counters["one_pass_ms"] = median(onePass);
    state.counters["bands_speedup"] = median(onePass) / median(direct);
}

// Memory the pipeline's composition adds at its peak over the resident size before it, against the size of
// the capture's own image (the target is at most twice the image).
void pipelinePeakMemory(benchmark::State &state, QSize size, double scale, QImage::Format format)
{
    Pipeline pipeline;
    AutoBackgroundProcessor &processor = pipeline.processor;
    const QImage image = ScreenCorpus::make(ScreenCorpus::Kind::interface, size).convertToFormat(format);
    qint64 added = 0;
    for (auto _ : state) {
        // The capture alone holds its pixels and they are its original, as the pipeline hands them over.
        auto result = CaptureResult::create(image.copy(), scale, CaptureResult::Kind::area);
        result->setOriginal(result->image());
        PeakMemory::reset();
        const qint64 before = PeakMemory::residentBytes();
        QFuture<void> done = processor.process(result);
        while (!done.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        added = std::max(added, PeakMemory::peakBytes() - before);
        if (!result->background()) {
            state.SkipWithError("the composition failed");
            return;
        }
        result.reset();
    }
    const double imageBytes = double(image.sizeInBytes());
    state.counters["image_MiB"] = imageBytes / (1 << 20);
    state.counters["added_MiB"] = double(added) / (1 << 20);
    state.counters["added_over_image"] = double(added) / imageBytes;
}

// What shrinking the composed tall picture to a card's thumbnail adds at its peak and takes: Qt's smooth
// scale (it converts a three-byte picture whole first) against the block average from its own rows, and
// Qt's scale of the picture painted four bytes a pixel (how the card got it before).
void thumbnailOfTallPicture(benchmark::State &state)
{
    Pipeline pipeline;
    const QImage image = ScreenCorpus::make(ScreenCorpus::Kind::interface, QSize(1920, 32000))
                             .convertToFormat(QImage::Format_RGB888);
    auto result = CaptureResult::create(image, 1, CaptureResult::Kind::area);
    QFuture<void> done = pipeline.processor.process(result);
    while (!done.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const QImage composed = result->image();
    result.reset();
    // A card fills its width and shows the top of a tall picture.
    const QSize card(240, int(240.0 * composed.height() / composed.width()));
    const auto measured = [&](const auto &scale, qint64 &added, std::vector<double> &ms) {
        PeakMemory::reset();
        const qint64 before = PeakMemory::residentBytes();
        QElapsedTimer timer;
        timer.start();
        QImage thumbnail = scale();
        ms.push_back(timer.nsecsElapsed() / 1e6);
        added = std::max(added, PeakMemory::peakBytes() - before);
        benchmark::DoNotOptimize(thumbnail);
    };
    // The same picture painted four bytes a pixel, as it was before: Qt scales it as it lies.
    const QImage fourBytes = composed.convertToFormat(QImage::Format_RGB32);
    qint64 byQt = 0, byBlocks = 0, fromFourBytes = 0;
    std::vector<double> qtMs, blocksMs, fourBytesMs;
    for (auto _ : state) {
        measured([&] { return composed.scaled(card, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); }, byQt,
                 qtMs);
        measured([&] { return BoxAverage::scaled(composed, card); }, byBlocks, blocksMs);
        measured([&] { return fourBytes.scaled(card, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); },
                 fromFourBytes, fourBytesMs);
    }
    state.counters["four_bytes_added_MiB"] = double(fromFourBytes) / (1 << 20);
    state.counters["four_bytes_ms"] = BenchResults::median(fourBytesMs);
    state.counters["composed_MiB"] = double(composed.sizeInBytes()) / (1 << 20);
    state.counters["qt_added_MiB"] = double(byQt) / (1 << 20);
    state.counters["blocks_added_MiB"] = double(byBlocks) / (1 << 20);
    state.counters["qt_ms"] = BenchResults::median(qtMs);
    state.counters["blocks_ms"] = BenchResults::median(blocksMs);
}

// The PNG of the composed picture (default recipe) against the PNG of the screenshot it frames, on an empty
// (black) 1080p screen and on a desktop: what the automatic background adds to the file's encode.
void composedEncode(benchmark::State &state, bool desktop)
{
    const QSize size(1920, 1080);
    QImage image =
        desktop ? ScreenCorpus::make(ScreenCorpus::Kind::desktop, size) : QImage(size, QImage::Format_RGB32);
    if (!desktop)
        image.fill(Qt::black);
    BackgroundRenderer pictures;
    CompositionPainter painter(pictures);
    const Result<QImage> composed =
        AutoBackgroundProcessor::compose(painter, image, 1, BackgroundPresetData{}, 1);
    if (!composed) {
        state.SkipWithError("the composition failed");
        return;
    }
    std::vector<double> composedMs, plainMs;
    qint64 composedBytes = 0, plainBytes = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        composedBytes = PngEncoder::encode(*composed, 72).value_or(QByteArray()).size();
        composedMs.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        plainBytes = PngEncoder::encode(image, 72).value_or(QByteArray()).size();
        plainMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    const auto median = [](const std::vector<double> &values) { return BenchResults::median(values); };
    state.counters["composed_ms"] = median(composedMs);
    state.counters["plain_ms"] = median(plainMs);
    state.counters["ratio"] = median(composedMs) / median(plainMs);
    state.counters["composed_kB"] = double(composedBytes) / 1024;
    state.counters["plain_kB"] = double(plainBytes) / 1024;
}

const bool registered = [] {
    for (const bool desktop : {false, true}) {
        benchmark::RegisterBenchmark(desktop ? "composition/encode/default/1920x1080/desktop"
                                             : "composition/encode/default/1920x1080/black",
                                     composedEncode, desktop)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
    }
    const std::tuple<const char *, QSize, double> sizes[] = {
        {"1920x1080", {1920, 1080}, 1}, {"5120x2880", {5120, 2880}, 2}, {"1920x32000", {1920, 32000}, 1}};
    for (const auto &[name, size, scale] : sizes) {
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("composition/pipeline/default/%1").arg(name)),
                                     pipelineComposition, size, scale, QImage::Format_ARGB32_Premultiplied)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }

    benchmark::RegisterBenchmark("composition/pipeline/peak/1920x32000", pipelinePeakMemory,
                                 QSize(1920, 32000), 1.0, QImage::Format_ARGB32_Premultiplied)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    // A scrolling capture's picture as the stitcher joins it from opaque frames (three bytes a pixel), and
    // as it joined it before (RGB32).
    const std::pair<const char *, QImage::Format> stitched[] = {{"stitched", QImage::Format_RGB888},
                                                                {"stitched/rgb32", QImage::Format_RGB32}};
    benchmark::RegisterBenchmark("composition/thumbnail/1920x32000/stitched", thumbnailOfTallPicture)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    for (const auto &[name, format] : stitched) {
        benchmark::RegisterBenchmark(
            qPrintable(QStringLiteral("composition/pipeline/default/1920x32000/%1").arg(name)),
            pipelineComposition, QSize(1920, 32000), 1.0, format)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark(
            qPrintable(QStringLiteral("composition/pipeline/peak/1920x32000/%1").arg(name)),
            pipelinePeakMemory, QSize(1920, 32000), 1.0, format)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    }

    // The recipe every capture gets by default: the matching gradient, rounded, shadowed.
    const std::pair<const char *, BackgroundPresetData> recipes[] = {
        {"blurred-wallpaper/laptop", blurredWallpaperInLaptop()}, {"default", BackgroundPresetData{}}};
    for (const auto &[name, recipe] : recipes) {
        for (const bool warm : {false, true}) {
            benchmark::RegisterBenchmark(qPrintable(QStringLiteral("composition/2560x1600/%1/%2")
                                                        .arg(QLatin1String(name))
                                                        .arg(QLatin1String(warm ? "warm" : "cold"))),
                                         compose, recipe, warm)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace

} // namespace quillo
