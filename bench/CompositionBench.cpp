// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Composing a 2560 x 1600 capture (scale 2) as the automatic background does, on the blurred desktop picture
// with the drop shadow and a laptop frame, and on the default recipe (matching gradient, rounded, shadowed):
// cold (fresh caches: blur, gradient, shadow and body layer made anew) and warm (the same recipe again). The
// counter x_copy is each figure over the time of one plain copy of the capture into a bitmap of the
// composition's size, measured in the same run.
#include "ScreenCorpus.h"
#include "backgrounds/AutoBackgroundProcessor.h"
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/CompositionPainter.h"
#include "backgrounds/WallpaperProvider.h"
#include "capture/DisplayCatalog.h"

#include <QElapsedTimer>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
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

const bool registered = [] {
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
