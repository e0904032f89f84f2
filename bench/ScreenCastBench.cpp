// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Recording in a Wayland session: the per-frame work on a screencast buffer (the region cut out and copied
// once, opaque, into a pooled frame) against a plain memcpy of the same frame, in the same run; and the
// portal's handshake plus the first frame of a 1920x1080 display. The second needs a session with the tests'
// shim: scripts/wl-session.sh --xdpw-preload build/bin/quillo-xdpw-memory-formats.so
//   build/bench/quillo_screencast_bench
#include "PeakMemory.h"
#include "platform/wayland/ScreenCastCrop.h"
#include "platform/wayland/ScreenCastFrameStream.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

namespace quillo {

namespace {

const QSize uhd(3840, 2160);
double copySeconds = 0;
double memcpySeconds = 0;

// A screencast buffer as the desktop hands it: BGRx rows with a little padding.
struct Buffer
{
    int stride = uhd.width() * 4 + 64;
    std::vector<uchar> bytes = std::vector<uchar>(size_t(stride) * size_t(uhd.height()), 0x5a);
};

void cropCopy(benchmark::State &state)
{
    Buffer buffer;
    QImage frame(uhd, QImage::Format_RGB32);
    for (auto _ : state) {
        ScreenCastCrop::copy(buffer.bytes.data(), buffer.stride, QRect(QPoint(0, 0), uhd),
                             ScreenCastCrop::Order::bgr, frame);
        benchmark::DoNotOptimize(frame.constBits());
        benchmark::ClobberMemory();
    }
}

void plainMemcpy(benchmark::State &state)
{
    Buffer buffer;
    QImage frame(uhd, QImage::Format_RGB32);
    for (auto _ : state) {
        for (int y = 0; y < uhd.height(); ++y)
            std::memcpy(frame.scanLine(y), buffer.bytes.data() + size_t(y) * size_t(buffer.stride),
                        size_t(uhd.width()) * 4);
        benchmark::DoNotOptimize(frame.constBits());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(cropCopy)->Name("screencast/copy/3840x2160")->Unit(benchmark::kMicrosecond);
BENCHMARK(plainMemcpy)->Name("screencast/memcpy/3840x2160")->Unit(benchmark::kMicrosecond);

// A small window that changes colour when asked, 60 times a second while a stream waits for its first
// frame: the wlr portal sends a frame only once something on the output changes (a stream that takes over
// the output from a stream just closed waits for that), as the recorder's frame and panel do at a start.
class Blinker : public QRasterWindow
{
public:
    void blink()
    {
        m_on = !m_on;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(QPoint(0, 0), size()), m_on ? Qt::red : Qt::blue);
    }

private:
    bool m_on = false;
};

// From asking the portal to the first frame of the display's corner.
void handshakeAndFirstFrame(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        state.SkipWithError("needs a Wayland session (scripts/wl-session.sh --xdpw-preload ...)");
        return;
    }
    ScreenCastFrameStreamBackend backend(QDBusConnection::sessionBus());
    FrameStream::Options options;
    options.display = QGuiApplication::primaryScreen()->name();
    options.pixels = QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size());
    options.fps = 60;
    Blinker blinker;
    blinker.resize(40, 40);
    blinker.show();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<FrameStream> stream = backend.open(options);
        std::optional<FrameStream::Preparation> prepared;
        std::atomic<bool> first{false};
        QEventLoop loop;
        stream->prepare([&](FrameStream::Preparation p) {
            prepared = p;
            loop.quit();
        });
        if (!prepared)
            loop.exec();
        if (prepared->outcome != FrameStream::Preparation::Outcome::ready) {
            state.SkipWithError(qPrintable(prepared->message));
            return;
        }
        stream->start([&](StreamFrame) { first = true; });
        QTimer blinking;
        QObject::connect(&blinking, &QTimer::timeout, &blinker, &Blinker::blink);
        blinker.blink();
        blinking.start(16);
        while (!first.load() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double seconds = double(timer.nsecsElapsed()) * 1e-9;
        stream->stop();
        if (!first.load()) {
            state.SkipWithError("no frame within 10 s");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(handshakeAndFirstFrame)
    ->Name("screencast/handshake+first/1920x1080")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// 600 frames of a display that changes all the time, each frame released at once (a consumer that keeps up):
// frames a second, frames dropped, and how much resident memory grew from the 100th frame to the last.
void steadyStream(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        state.SkipWithError("needs a Wayland session (scripts/wl-session.sh --xdpw-preload ...)");
        return;
    }
    ScreenCastFrameStreamBackend backend(QDBusConnection::sessionBus());
    FrameStream::Options options;
    options.display = QGuiApplication::primaryScreen()->name();
    options.pixels = QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size());
    options.fps = 60;
    Blinker blinker;
    blinker.resize(200, 200);
    blinker.show();
    QTimer blinking;
    QObject::connect(&blinking, &QTimer::timeout, &blinker, &Blinker::blink);
    blinking.start(8);
    constexpr int frames = 600;
    for (auto _ : state) {
        std::unique_ptr<FrameStream> stream = backend.open(options);
        std::optional<FrameStream::Preparation> prepared;
        stream->prepare([&](FrameStream::Preparation p) { prepared = p; });
        while (!prepared)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (prepared->outcome != FrameStream::Preparation::Outcome::ready) {
            state.SkipWithError(qPrintable(prepared->message));
            return;
        }
        std::atomic<int> count{0};
        std::atomic<qint64> residentAt100{0};
        stream->start([&](StreamFrame) {
            if (++count == 100)
                residentAt100 = PeakMemory::residentBytes();
        });
        QElapsedTimer timer;
        timer.start();
        qint64 startedAt = 0;
        while (count.load() < frames && timer.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!startedAt && count.load() >= 100)
                startedAt = timer.nsecsElapsed();
        }
        const qint64 growth = PeakMemory::residentBytes() - residentAt100.load();
        const double seconds = double(timer.nsecsElapsed() - startedAt) * 1e-9;
        stream->stop();
        state.SetIterationTime(seconds);
        state.counters["frames"] = count.load();
        state.counters["fps"] = (count.load() - 100) / std::max(seconds, 1e-9);
        state.counters["dropped"] = double(stream->droppedFrames());
        state.counters["rss_growth_MiB"] = double(growth) / (1024.0 * 1024.0);
    }
}

BENCHMARK(steadyStream)
    ->Name("screencast/stream600/1920x1080")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Keeps the per-iteration means of the two copies for the ratio line.
class Ratio : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_name.function_name == "screencast/copy/3840x2160")
                copySeconds = run.GetAdjustedRealTime();
            if (run.run_name.function_name == "screencast/memcpy/3840x2160")
                memcpySeconds = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

} // namespace quillo

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    quillo::Ratio reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (quillo::copySeconds > 0 && quillo::memcpySeconds > 0)
        std::printf("screencast 3840x2160 frame: cut and copy %.2f us, memcpy %.2f us, ratio %.2fx\n",
                    quillo::copySeconds, quillo::memcpySeconds, quillo::copySeconds / quillo::memcpySeconds);
    return 0;
}
