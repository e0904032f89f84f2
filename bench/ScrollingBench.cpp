// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The scrolling capture's stitcher: one step (a new 1920-pixel-wide frame matched and its rows kept) against
// the frame's conversion to a bitmap, which every capture pass pays anyway; and the peak memory of a whole
// capture up to the 32000-pixel height limit, and the time of joining its strips into the picture.
#include "BenchMedian.h"
#include "PeakMemory.h"
#include "ScreenCorpus.h"
#include "imaging/ImageOps.h"
#include "scrolling/Stitcher.h"

#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace quillo {

namespace {

constexpr QSize frameSize(1920, 1080);
constexpr int stepRows = 486; // 0.45 of the region's height, as auto-scroll moves it

// The region's view of an endless page made of the interface picture repeated downward, scrolled by offset.
QImage frameAt(const QImage &pageTile, int offset)
{
    QImage frame(frameSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    const int y = -(offset % pageTile.height());
    painter.drawImage(0, y, pageTile);
    painter.drawImage(0, y + pageTile.height(), pageTile);
    return frame;
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The processor time of this thread: the step's own work, apart from the time other programs on a busy
// machine take the processor from it.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

void BM_StitchStep(benchmark::State &state)
{
    const QImage &tile = ScreenCorpus::shared(ScreenCorpus::Kind::interface, frameSize);
    // The step offsets repeat every 20 frames (486 and 1080 share 54).
    std::vector<QImage> frames;
    for (int i = 0; i < 21; ++i)
        frames.push_back(frameAt(tile, i * stepRows));
    std::vector<double> steps;
    std::vector<double> stepsCpu;
    std::vector<double> prepares;
    std::vector<double> bitmaps;
    auto stitcher = std::make_unique<Stitcher>(frames[0]);
    int next = 1;
    int accepted = 0;
    for (auto _ : state) {
        if (next == int(frames.size())) {
            state.PauseTiming();
            stitcher = std::make_unique<Stitcher>(frames[0]);
            next = 1;
            state.ResumeTiming();
        }
        const QImage &frame = frames[std::size_t(next++)];
        const int before = stitcher->height();
        // As the capture does in its wait between two passes.
        auto start = std::chrono::steady_clock::now();
        stitcher->prepareStrip();
        prepares.push_back(millisecondsSince(start));
        start = std::chrono::steady_clock::now();
        const double cpuStart = threadMilliseconds();
        stitcher->add(frame);
        steps.push_back(millisecondsSince(start));
        stepsCpu.push_back(threadMilliseconds() - cpuStart);
        accepted += stitcher->height() - before == stepRows;
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ImageOps::bitmap(frame));
        bitmaps.push_back(millisecondsSince(start));
    }
    const double step = median(steps);
    const double stepCpu = median(stepsCpu);
    const double bitmap = median(bitmaps);
    state.counters["step_ms"] = step;
    state.counters["step_cpu_ms"] = stepCpu;
    state.counters["prepare_ms"] = median(prepares);
    state.counters["bitmap_ms"] = bitmap;
    state.counters["over_bitmap"] = bitmap > 0 ? step / bitmap : 0;
    state.counters["within_10ms"] = stepCpu <= 10 ? 1 : 0;
    state.counters["matched"] = double(accepted) / double(steps.size());
    std::printf(
        "scrolling 1920x1080: one stitch step %.2f ms of processor time, %.2f ms on the clock (%.2fx the "
        "frame's bitmap conversion); the next strip's memory made ready between passes in %.2f ms\n",
        stepCpu, step, bitmap > 0 ? step / bitmap : 0, median(prepares));
}

void BM_StitchToTheHeightLimit(benchmark::State &state)
{
    const QImage &tile = ScreenCorpus::shared(ScreenCorpus::Kind::interface, frameSize);
    for (auto _ : state) {
        PeakMemory::reset();
        const qint64 before = PeakMemory::residentBytes();
        int height = 0;
        {
            Stitcher stitcher(frameAt(tile, 0));
            for (int offset = stepRows; stitcher.height() < 32000; offset += stepRows) {
                stitcher.prepareStrip();
                stitcher.add(frameAt(tile, offset));
            }
            const std::optional<QImage> image = stitcher.finalImage();
            height = image ? image->height() : 0;
        }
        const double peak = double(PeakMemory::peakBytes() - before) / (1024 * 1024);
        const double image = double(frameSize.width()) * height * 4 / (1024 * 1024);
        state.counters["height"] = height;
        state.counters["peak_MiB"] = peak;
        state.counters["over_image"] = image > 0 ? peak / image : 0;
        std::printf("scrolling 1920 wide to %d rows: peak %.0f MiB (%.2fx the final image)\n", height, peak,
                    image > 0 ? peak / image : 0);
    }
}

// Joining a capture at the height limit from opaque frames (as the X grabber gives them): the time from the
// scroll's end to the picture the pipeline gets.
void BM_JoinAtTheHeightLimit(benchmark::State &state)
{
    const QImage &tile = ScreenCorpus::shared(ScreenCorpus::Kind::interface, frameSize);
    const auto opaqueFrameAt = [&tile](int offset) {
        return frameAt(tile, offset).convertToFormat(QImage::Format_RGB32);
    };
    std::vector<double> joins;
    for (auto _ : state) {
        state.PauseTiming();
        Stitcher::Pieces pieces;
        {
            Stitcher stitcher(opaqueFrameAt(0));
            for (int offset = stepRows; stitcher.height() < 32000; offset += stepRows) {
                stitcher.prepareStrip();
                stitcher.add(opaqueFrameAt(offset));
            }
            pieces = stitcher.takePieces();
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const std::optional<QImage> image = Stitcher::join(std::move(pieces));
        joins.push_back(millisecondsSince(start));
        benchmark::DoNotOptimize(image);
    }
    state.counters["join_ms"] = median(joins);
}

} // namespace

BENCHMARK(BM_StitchStep)
    ->Name("scrolling/stitch_step/1920x1080")
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StitchToTheHeightLimit)
    ->Name("scrolling/height_limit/1920")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinAtTheHeightLimit)
    ->Name("scrolling/join/1920x32000")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace quillo
