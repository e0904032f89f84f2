// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Recording under X: an animated client recorded through the damage-driven frame stream into the movie
// writer, against the writer alone encoding as many frames in the same run; a still screen's cost; and the
// time from stop to a finished file (see README.md, "Recording"). Run under an X server as large as the
// biggest size (scripts/x-session.sh xvfb gives 1920x1080; the 4K case skips on a smaller screen).
#include "AnimatedClient.h"
#include "PlainEncode.h"
#include "RecordingSpan.h"
#include "media/StreamWriter.h"
#include "platform/x11/XcbFrameStream.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace quillo {
namespace {

using namespace std::chrono_literals;

int seconds()
{
    return recordingBenchSeconds();
}

MovieSettings settingsFor(QSize size, int fps)
{
    MovieSettings settings;
    settings.size = size;
    settings.fps = fps;
    return settings;
}

// Frames like the client's: flat colours.
std::vector<QImage> clientFrames(QSize size)
{
    std::vector<QImage> frames;
    for (int i = 0; i < 8; ++i) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(i * 0x050301));
        frames.push_back(image);
    }
    return frames;
}

// The writer alone on frames made up front, unpaced: the baseline CPU per frame.
double writerCpuPerFrame(const MovieSettings &settings, int count, const QString &path)
{
    auto writer = StreamWriter::create(path, settings);
    if (!writer)
        return 0;
    const std::vector<QImage> frames = clientFrames(settings.size);
    const double start = processCpuSeconds();
    for (int i = 0; i < count; ++i) {
        while (!(*writer)->isReadyForFrame())
            std::this_thread::sleep_for(1ms);
        (*writer)->appendFrame(
            {frames[size_t(i) % frames.size()], HostClock::fromSeconds(double(i) / settings.fps)});
    }
    (*writer)->finish(HostClock::fromSeconds(double(count) / settings.fps)).waitForFinished();
    return (processCpuSeconds() - start) / count;
}

void BM_RecordAnimated(benchmark::State &state, QSize size, int fps)
{
    AnimatedClient client(size, fps);
    if (client.rootSize().width() < size.width() || client.rootSize().height() < size.height()) {
        state.SkipWithError("the X screen is smaller than the recording");
        return;
    }
    QTemporaryDir dir;
    const MovieSettings settings = settingsFor(size, fps);
    quint64 streamDropped = 0, writerDropped = 0, written = 0;
    double cpuPerFrame = 0, stopMs = 0;
    for (auto _ : state) {
        auto writer = StreamWriter::create(dir.filePath(QStringLiteral("recorded.mp4")), settings);
        if (!writer) {
            state.SkipWithError("cannot create the writer");
            return;
        }
        FrameStream::Options options;
        options.pixels = QRect(QPoint(0, 0), size);
        options.fps = fps;
        XcbFrameStream stream({}, nullptr, options.pixels, options);
        std::atomic<quint64> delivered{0};
        StreamWriter *w = writer->get();
        const double cpuStart = processCpuSeconds();
        stream.start([&delivered, w](StreamFrame frame) {
            ++delivered;
            w->appendFrame({std::move(frame.image), frame.hostTime});
        });
        std::this_thread::sleep_for(std::chrono::seconds(seconds()));
        stream.stop();
        const auto stopAt = HostClock::now();
        QElapsedTimer timer;
        timer.start();
        (*writer)->finish(stopAt).waitForFinished();
        stopMs = double(timer.nsecsElapsed()) / 1e6;
        streamDropped = stream.droppedFrames();
        writerDropped = (*writer)->droppedFrames();
        written = delivered - writerDropped;
        cpuPerFrame = (processCpuSeconds() - cpuStart) / double(std::max<quint64>(written, 1));
    }
    const double baseline = writerCpuPerFrame(settings, std::min(int(written), 4 * fps),
                                              dir.filePath(QStringLiteral("plain.mp4")));
    state.counters["frames"] = double(written);
    state.counters["expected"] = double(seconds() * fps);
    state.counters["dropped_stream"] = double(streamDropped);
    state.counters["dropped_writer"] = double(writerDropped);
    state.counters["cpu_ms_per_frame"] = cpuPerFrame * 1000;
    state.counters["writer_cpu_ms_per_frame"] = baseline * 1000;
    state.counters["x_writer"] = baseline > 0 ? cpuPerFrame / baseline : 0;
    const double plain =
        plainEncodeCpuPerFrame(settings, clientFrames(size), std::min(int(written), 4 * fps));
    state.counters["plain_cpu_ms_per_frame"] = plain * 1000;
    state.counters["x_plain"] = plain > 0 ? cpuPerFrame / plain : 0;
    state.counters["stop_to_file_ms"] = stopMs;
}

// A still screen: frames stop, and so should the work.
void BM_StillScreen(benchmark::State &state)
{
    AnimatedClient client(QSize(1920, 1080), 60);
    client.setRunning(false);
    double share = 0;
    quint64 frames = 0;
    for (auto _ : state) {
        FrameStream::Options options;
        options.pixels = QRect(0, 0, 1920, 1080);
        options.fps = 60;
        options.showCursor = false;
        XcbFrameStream stream({}, nullptr, options.pixels, options);
        std::atomic<quint64> delivered{0};
        stream.start([&delivered](StreamFrame) { ++delivered; });
        std::this_thread::sleep_for(500ms); // the first frame
        const double cpuStart = processCpuSeconds();
        std::this_thread::sleep_for(3s);
        share = (processCpuSeconds() - cpuStart) / 3;
        stream.stop();
        frames = delivered;
    }
    state.counters["frames"] = double(frames);
    state.counters["core_percent"] = share * 100;
}

BENCHMARK_CAPTURE(BM_RecordAnimated, 1080p60, QSize(1920, 1080), 60)
    ->Name("recording/x11_animated_1080p60")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_RecordAnimated, 4k30, QSize(3840, 2160), 30)
    ->Name("recording/x11_animated_4k30")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_StillScreen)->Name("recording/x11_still_screen")->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace quillo

int main(int argc, char **argv)
{
    // Widgets: the keystroke pill's panel.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
