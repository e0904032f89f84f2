// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The video editor's player and trimmed copies against plain baselines of the same run (see README.md,
// "Video editor").
#include "ScreenCorpus.h"
#include "media/AvError.h"
#include "media/HostClock.h"
#include "media/MovieFrameReader.h"
#include "media/MovieMuxer.h"
#include "media/MoviePlayer.h"
#include "media/MovieTrimmer.h"
#include "media/VideoTrackEncoder.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace quillo {
namespace {

int seconds(const char *variable, int fallback)
{
    const int value = qEnvironmentVariableIntValue(variable);
    return value > 0 ? value : fallback;
}

// A screen recording as the recorder writes it (x264 ultrafast, a keyframe a second): an interface with a
// block that moves every frame.
QString recording(const QTemporaryDir &dir, const QString &name, QSize size, int fps, int count)
{
    const QString path = dir.filePath(name);
    const QImage desk =
        ScreenCorpus::make(ScreenCorpus::Kind::interface, size).convertToFormat(QImage::Format_RGB32);
    MovieSettings settings;
    settings.size = size;
    settings.fps = fps;
    auto muxer = MovieMuxer::create(path, settings.container);
    auto encoder = muxer ? VideoTrackEncoder::create(**muxer, settings)
                         : Result<std::unique_ptr<VideoTrackEncoder>>(muxer.error());
    if (!encoder || !(*muxer)->start())
        return {};
    for (int i = 0; i < count; ++i) {
        QImage frame = desk.copy();
        QPainter painter(&frame);
        painter.fillRect(QRect((i * 7) % (size.width() - 200), size.height() / 3, 200, 120),
                         QColor(40, 90, 200));
        painter.end();
        if (!(*encoder)->encode(frame, HostClock::fromSeconds(double(i) / fps), false))
            return {};
    }
    if (!(*encoder)->finish(HostClock::fromSeconds(double(count) / fps)) || !(*muxer)->finish())
        return {};
    return path;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    // Sleeps until an event comes, as the program's own loop does (processEvents with a time limit never
    // waits: it spun, and its processor time counted as the player's); the tick bounds each wait.
    QTimer tick;
    tick.start(20);
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Opening a movie until its first frame is on the main thread, against the frame reader opening it and
// decoding the same frame on the calling thread.
void BM_FirstFrame(benchmark::State &state, QSize size)
{
    QTemporaryDir dir;
    const QString movie = recording(dir, "first.mp4", size, 60, 120);
    if (movie.isEmpty())
        return state.SkipWithError("the recording could not be written");
    double ours = 0;
    double plain = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto reader = MovieFrameReader::open(movie);
        if (!reader || !(*reader)->frame(0))
            return state.SkipWithError("the movie could not be read");
        plain = timer.nsecsElapsed() / 1e6;
        timer.restart();
        MoviePlayer player;
        if (!player.open(movie) || !waitFor([&] { return !player.viewFrame().isNull(); }))
            return state.SkipWithError("the player showed nothing");
        ours = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(ours / 1000);
    }
    state.counters["ours_ms"] = ours;
    state.counters["reader_ms"] = plain;
    std::printf("player/first_frame/%dp: %.1f ms (target 200), reader alone %.1f ms\n", size.height(), ours,
                plain);
}

// Random exact seeks, each until its frame is shown, against the reader answering the same times.
void BM_Seek(benchmark::State &state, QSize size)
{
    QTemporaryDir dir;
    const int length = 10;
    const QString movie = recording(dir, "seek.mp4", size, 60, length * 60);
    if (movie.isEmpty())
        return state.SkipWithError("the recording could not be written");
    QRandomGenerator random(49);
    QList<double> times;
    for (int i = 0; i < 30; ++i)
        times.append(random.bounded(double(length)));
    MoviePlayer player;
    player.setViewSize(QSize(1280, 720));
    if (!player.open(movie) || !waitFor([&] { return player.seeksPending() == 0; }))
        return state.SkipWithError("the movie could not be opened");
    auto reader = MovieFrameReader::open(movie);
    double worst = 0;
    double mean = 0;
    double readerMean = 0;
    for (auto _ : state) {
        for (const double t : times) {
            QElapsedTimer timer;
            timer.start();
            player.seek(t);
            waitFor([&] { return player.seeksPending() == 0; });
            const double ms = timer.nsecsElapsed() / 1e6;
            worst = std::max(worst, ms);
            mean += ms / times.size();
            timer.restart();
            (void)(*reader)->frame(t);
            readerMean += timer.nsecsElapsed() / 1e6 / times.size();
        }
        state.SetIterationTime(mean / 1000);
    }
    state.counters["mean_ms"] = mean;
    state.counters["worst_ms"] = worst;
    state.counters["reader_mean_ms"] = readerMean;
    std::printf("player/seek/%dp: mean %.1f ms, worst %.1f ms (target %d), reader alone %.1f ms\n",
                size.height(), mean, worst, size.height() > 1080 ? 400 : 150, readerMean);
}

// Playing a 1080p60 recording through: frames shown and skipped, and the process's CPU time against a plain
// decode of the same frames with the reader.
void BM_Play(benchmark::State &state)
{
    const int length = seconds("QUILLO_PLAYER_BENCH_SECONDS", 60);
    QTemporaryDir dir;
    const QString movie = recording(dir, "play.mp4", QSize(1920, 1080), 60, length * 60);
    if (movie.isEmpty())
        return state.SkipWithError("the recording could not be written");
    double ours = 0;
    double plain = 0;
    int shown = 0;
    for (auto _ : state) {
        double cpu = cpuSeconds();
        auto reader = MovieFrameReader::open(movie);
        for (int i = 0; i < length * 60; ++i)
            (void)(*reader)->frame((i + 0.5) / 60);
        plain = cpuSeconds() - cpu;

        MoviePlayer player;
        player.setViewSize(QSize(1280, 720));
        if (!player.open(movie) || !waitFor([&] { return player.seeksPending() == 0; }))
            return state.SkipWithError("the movie could not be opened");
        QObject::connect(&player, &MoviePlayer::frameChanged, &player, [&] { ++shown; });
        cpu = cpuSeconds();
        player.play();
        waitFor([&] { return !player.isPlaying(); }, (length + 30) * 1000);
        ours = cpuSeconds() - cpu;
        state.SetIterationTime(ours);
    }
    const int expected = length * 60;
    state.counters["shown"] = shown;
    state.counters["skipped"] = std::max(0, expected - shown);
    state.counters["cpu_s"] = ours;
    state.counters["decode_cpu_s"] = plain;
    state.counters["ratio"] = plain > 0 ? ours / plain : 0;
    std::printf(
        "player/play/1080p60 %d s: %d of %d frames shown, CPU %.2f s, plain decode %.2f s, ratio %.2f "
        "(target 1.2)\n",
        length, shown, expected, ours, plain, plain > 0 ? ours / plain : 0);
}

// A trimmed copy of the middle of a long recording against copying the whole file.
void BM_Trim(benchmark::State &state)
{
    const int length = seconds("QUILLO_TRIM_BENCH_SECONDS", 120);
    QTemporaryDir dir;
    const QString movie = recording(dir, "long.mp4", QSize(1920, 1080), 30, length * 30);
    if (movie.isEmpty())
        return state.SkipWithError("the recording could not be written");
    double ours = 0;
    double copy = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QFile::copy(movie, dir.filePath("copy.mp4"));
        copy = timer.nsecsElapsed() / 1e9;
        timer.restart();
        if (!MovieTrimmer::copyRange(movie, length * 0.1 + 0.37, length * 0.9, dir.filePath("trimmed.mp4")))
            return state.SkipWithError("the copy failed");
        ours = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(ours);
    }
    state.counters["ours_s"] = ours;
    state.counters["file_copy_s"] = copy;
    std::printf("player/trim/1080p30 %d s: %.3f s, plain file copy %.3f s\n", length, ours, copy);
}

BENCHMARK_CAPTURE(BM_FirstFrame, 1080p, QSize(1920, 1080))
    ->Name("player/first_frame/1080p60")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, 1080p, QSize(1920, 1080))
    ->Name("player/seek/1080p60")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, 4k, QSize(3840, 2160))
    ->Name("player/seek/2160p60")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Play)->Name("player/play/1080p60")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Trim)->Name("player/trim/1080p30")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
} // namespace quillo

int main(int argc, char **argv)
{
    // The corpus paints text; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    quillo::AvError::quietLibraryLogs();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
