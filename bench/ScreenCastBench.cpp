// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Recording in a Wayland session: the per-frame work on a screencast buffer (the region cut out and copied
// once, opaque, into a pooled frame) against a plain memcpy of the same frame, in the same run; and the
// portal's handshake plus the first frame of a 1920x1080 display. The second needs a session with the tests'
// shim: scripts/wl-session.sh --xdpw-preload build/bin/quillo-xdpw-memory-formats.so
//   build/bench/quillo_screencast_bench
#include "BenchMedian.h"
#include "PeakMemory.h"
#include "platform/wayland/PipeWireFrameStream.h"
#include "platform/wayland/ScreenCastCrop.h"
#include "platform/wayland/ScreenCastFrameStream.h"
#include "support/PipeWireTestSource.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

std::chrono::nanoseconds monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

double msBetween(std::chrono::nanoseconds from, std::chrono::nanoseconds to)
{
    return double((to - from).count()) * 1e-6;
}

// The process serving the session's Wayland socket (the compositor), 0 when unknown.
pid_t compositorPid()
{
    QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!name.startsWith(QLatin1Char('/')))
        name = qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + name;
    const QByteArray path = QFile::encodeName(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return 0;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ucred peer{};
    socklen_t length = sizeof(peer);
    const bool known = fd >= 0 &&
                       ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0 &&
                       getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0;
    if (fd >= 0)
        ::close(fd);
    return known ? peer.pid : 0;
}

// A process's minor page faults so far, -1 when unreadable.
qint64 minorFaults(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // After the command's name: state, ppid, pgrp, session, tty, tpgid, flags, then the minor faults.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 7 ? fields.at(7).toLongLong() : -1;
}

// From asking the portal to the first frame of the display's corner; with the recorder's set-up between the
// portal's answer and the stream's start (setup_ms), which PipeWire's connection overlaps. Medians, with
// where the time went: the portal's answers against our work between them, PipeWire's negotiation, the
// desktop's first frame (until its presentation stamp) and the way from there to our sink (the desktop
// copying it into the shared buffer, the portal handing it to PipeWire, our cut and copy, which is also given
// alone).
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
    std::map<std::string, std::vector<double>> figures;
    const auto setUpMs = unsigned(state.range(0));
    const pid_t compositor = compositorPid();
    for (auto _ : state) {
        // The desktop first finishes the last stream's frame in flight (a copy into a fresh buffer, tens of
        // milliseconds): a start right after a stop waits for it, and no user starts again that soon.
        QEventLoop settling;
        QTimer::singleShot(500, &settling, &QEventLoop::quit);
        settling.exec();
        const qint64 faultsBefore = minorFaults(compositor);
        const std::chrono::nanoseconds openedAt = monotonicNow();
        std::unique_ptr<FrameStream> stream = backend.open(options);
        auto *screenCast = dynamic_cast<ScreenCastFrameStream *>(stream.get());
        std::optional<FrameStream::Preparation> prepared;
        std::atomic<qint64> stamp{0};
        std::atomic<qint64> arrival{0};
        QEventLoop loop;
        stream->prepare([&](FrameStream::Preparation p) {
            prepared = p;
            loop.quit();
        });
        if (!prepared)
            loop.exec();
        if (prepared->outcome != FrameStream::Preparation::Outcome::ready || !screenCast) {
            state.SkipWithError(qPrintable(prepared->message));
            return;
        }
        const std::chrono::nanoseconds preparedAt = monotonicNow();
        // The recorder's own set-up between the two (sound sources, the movie writer) keeps this thread busy.
        QThread::msleep(setUpMs);
        const std::chrono::nanoseconds startAt = monotonicNow();
        // Blocks while it waits: a spinning main thread took a core from the desktop copying the frame.
        QEventLoop waiting;
        QTimer::singleShot(10000, &waiting, &QEventLoop::quit);
        stream->start([&](StreamFrame frame) {
            if (arrival.load() != 0)
                return;
            stamp = frame.hostTime.count();
            arrival = monotonicNow().count();
            QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
        });
        QTimer blinking;
        QObject::connect(&blinking, &QTimer::timeout, &blinker, &Blinker::blink);
        blinker.blink();
        blinking.start(16);
        if (arrival.load() == 0)
            waiting.exec();
        const double copyMs = double(screenCast->handlingTime().count()) * 1e-6;
        const qint64 faultsAfter = minorFaults(compositor);
        stream->stop();
        if (arrival.load() == 0) {
            state.SkipWithError("no frame within 10 s");
            return;
        }
        const std::chrono::nanoseconds firstAt(arrival.load());
        const std::chrono::nanoseconds frameAt(stamp.load());
        const std::chrono::nanoseconds streamingAt = screenCast->streamingSince();
        const double portalMs = double(screenCast->portalWaited().count()) * 1e-6;
        state.SetIterationTime(msBetween(openedAt, firstAt) * 1e-3);
        figures["handshake_ms"].push_back(msBetween(openedAt, preparedAt));
        figures["portal_ms"].push_back(portalMs);
        figures["ours_in_handshake_ms"].push_back(msBetween(openedAt, preparedAt) - portalMs);
        figures["first_frame_ms"].push_back(msBetween(preparedAt, firstAt));
        figures["after_start_ms"].push_back(msBetween(startAt, firstAt));
        figures["to_streaming_ms"].push_back(msBetween(preparedAt, streamingAt));
        figures["desktop_frame_ms"].push_back(msBetween(std::max(streamingAt, startAt), frameAt));
        figures["frame_to_sink_ms"].push_back(msBetween(frameAt, firstAt));
        figures["our_copy_ms"].push_back(copyMs);
        figures["total_ms"].push_back(msBetween(openedAt, firstAt));
        // The desktop's copy of its first frame into a buffer it has not written before, and the hand-over.
        figures["total_less_desktop_copy_ms"].push_back(msBetween(openedAt, firstAt) -
                                                        (msBetween(frameAt, firstAt) - copyMs));
        if (faultsBefore >= 0 && faultsAfter >= 0)
            figures["desktop_faults"].push_back(double(faultsAfter - faultsBefore));
    }
    for (const auto &[name, values] : figures)
        state.counters[name] = median(values);
}

BENCHMARK(handshakeAndFirstFrame)
    ->Name("screencast/handshake+first/1920x1080")
    ->ArgName("setup_ms")
    ->Arg(0)
    ->Arg(60)
    ->UseManualTime()
    ->Iterations(9)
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

// A 3840x2160 source of our own on the session's PipeWire daemon, sending 60 changing frames a second,
// consumed by the recorder's PipeWire frame stream through a socket to the daemon and the source's node, as
// the portal would hand them over. After 100 frames to settle, over the next 600: the stream's own work a
// frame against a plain memcpy of a frame of the same source in the same run (`over_memcpy`, target 1.25),
// frames lost on the way (`dropped` by the stream, `skipped` between source and stream, `starved` at the
// source; target 0 each) and the growth of resident memory (target flat).
void testSourceStream(benchmark::State &state)
{
    const int fd = connectToPipeWire();
    if (fd < 0) {
        state.SkipWithError("needs a PipeWire daemon (scripts/wl-session.sh ...)");
        return;
    }
    constexpr int settle = 100;
    constexpr int measured = 600;
    for (auto _ : state) {
        PipeWireTestSource source(uhd, 60);
        if (const QString problem = source.start(); !problem.isEmpty()) {
            ::close(fd);
            state.SkipWithError(qPrintable(problem));
            return;
        }
        QElapsedTimer waited;
        waited.start();
        while (source.node() == 0 && waited.elapsed() < 5000)
            QThread::msleep(1);
        FrameStream::Options options;
        options.pixels = QRect(QPoint(0, 0), uhd);
        options.fps = 60;
        PipeWireFrameStream stream(fd, source.node(), options.pixels, uhd, options);
        struct Mark
        {
            std::atomic<qint64> handlingNs{0};
            std::atomic<quint64> delivered{0};
            std::atomic<quint64> sent{0};
            std::atomic<quint64> starved{0};
            std::atomic<qint64> resident{0};
            std::atomic<qint64> at{0};
        };
        Mark begin;
        Mark end;
        std::atomic<int> count{0};
        QElapsedTimer clock;
        clock.start();
        auto mark = [&](Mark &m) {
            m.handlingNs = stream.handlingTime().count();
            m.delivered = stream.deliveredFrames();
            m.sent = source.sent();
            m.starved = source.starved();
            m.resident = PeakMemory::residentBytes();
            m.at = clock.nsecsElapsed();
        };
        // The baseline, on the stream's thread between its frames, so that both see the same load: every
        // other frame, one memcpy of a frame of another buffer the size of the source's, a band of it drawn
        // anew first as the source does.
        const size_t bytes = size_t(uhd.width()) * 4 * size_t(uhd.height());
        std::vector<uchar> from(bytes, 0x5a);
        std::vector<uchar> to(bytes, 0);
        qint64 memcpyNs = 0;
        int memcpies = 0;
        const QString problem = stream.start([&](StreamFrame) {
            const int n = ++count;
            if (n == settle)
                mark(begin);
            else if (n == settle + measured)
                mark(end);
            if (n <= settle || n > settle + measured || n % 2 != 0)
                return;
            std::memset(from.data() + size_t((n * 16) % (uhd.height() - 64)) * size_t(uhd.width()) * 4,
                        n & 0xff, size_t(64) * size_t(uhd.width()) * 4);
            const auto copyStart = std::chrono::steady_clock::now();
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
            memcpyNs += std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now() - copyStart)
                            .count();
            ++memcpies;
        });
        if (!problem.isEmpty()) {
            state.SkipWithError(qPrintable(problem));
            return;
        }
        while (count.load() < settle + measured && clock.elapsed() < 60000)
            QThread::msleep(5);
        stream.stop();
        if (count.load() < settle + measured) {
            state.SkipWithError("the source's frames did not arrive");
            return;
        }
        const double frames = double(end.delivered - begin.delivered);
        const double handlingMs = double(end.handlingNs - begin.handlingNs) / frames * 1e-6;
        const double memcpyMs = double(memcpyNs) / std::max(memcpies, 1) * 1e-6;
        const double seconds = double(end.at - begin.at) * 1e-9;
        state.SetIterationTime(seconds);
        state.counters["fps"] = frames / seconds;
        state.counters["handling_ms"] = handlingMs;
        state.counters["memcpy_ms"] = memcpyMs;
        state.counters["over_memcpy"] = handlingMs / memcpyMs;
        state.counters["dropped"] = double(stream.droppedFrames());
        state.counters["skipped"] = double(end.sent - begin.sent) - frames;
        state.counters["starved"] = double(end.starved - begin.starved);
        state.counters["rss_growth_MiB"] = double(end.resident - begin.resident) / (1024.0 * 1024.0);
    }
}

BENCHMARK(testSourceStream)
    ->Name("screencast/testsource600/3840x2160")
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
