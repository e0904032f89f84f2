// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Stills in a Wayland session: a whole still through the portal (ask, read, decode, cut) against the
// capture program the wlr portal runs plus decoding its file, in the same run; and cutting a display out
// of a 5120x2160 still. The first needs a session: scripts/wl-session.sh build/bench/quillo_wayland_bench
#include "BenchMedian.h"
#include "platform/wayland/StillLayout.h"
#include "platform/wayland/WaylandPlatform.h"

#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace quillo {

namespace {

std::vector<double> portalTimes;
std::vector<double> baselineTimes;

// The capture program alone, writing its file, and the file decoded: the floor for any still through
// the portal.
void grimAndDecode(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        state.SkipWithError("needs a Wayland session (scripts/wl-session.sh)");
        return;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("still.png");
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (QProcess::execute("grim", {file}) != 0) {
            state.SkipWithError("grim failed");
            return;
        }
        QImage image;
        QImageReader reader(file);
        if (!reader.read(&image)) {
            state.SkipWithError("the still cannot be decoded");
            return;
        }
        benchmark::DoNotOptimize(image.constBits());
        const double seconds = timer.nsecsElapsed() / 1e9;
        baselineTimes.push_back(seconds);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(grimAndDecode)
    ->Name("wayland/still/grim_and_decode")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void portalStill(benchmark::State &state)
{
    WaylandPlatform platform(QDBusConnection::sessionBus());
    if (!platform.portal().available()) {
        state.SkipWithError("needs the screenshot portal (scripts/wl-session.sh)");
        return;
    }
    const QString display = QGuiApplication::primaryScreen()->name();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QEventLoop loop;
        bool ok = false;
        platform.screenGrabber().grabDisplays({display}, {}, [&](QList<ScreenGrab> grabs) {
            ok = grabs.size() == 1 && grabs.first().ok();
            loop.quit();
        });
        loop.exec();
        if (!ok) {
            state.SkipWithError("the portal gave no still");
            return;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        portalTimes.push_back(seconds);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(portalStill)->Name("wayland/still/portal")->UseManualTime()->Unit(benchmark::kMillisecond);

// Two displays at scale 2 side by side: cutting the right one out is a view, no copy of its 22 MB.
void cutDisplay(benchmark::State &state)
{
    const StillLayout layout({{"L", QRect(0, 0, 1280, 1080), 2.0}, {"R", QRect(1280, 0, 1280, 1080), 2.0}});
    QImage still(5120, 2160, QImage::Format_RGB32);
    still.fill(Qt::darkCyan);
    const uchar *begin = still.constBits();
    const uchar *end = begin + still.sizeInBytes();
    bool shared = true;
    for (auto _ : state) {
        const std::optional<QImage> right = layout.cut(still, "R");
        shared = shared && right && right->constBits() >= begin && right->constBits() < end;
        benchmark::DoNotOptimize(right->constBits());
    }
    state.counters["shares_the_still"] = shared ? 1 : 0;
}
BENCHMARK(cutDisplay)->Name("wayland/cut/5120x2160")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace quillo

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double portal = quillo::median(quillo::portalTimes);
    const double baseline = quillo::median(quillo::baselineTimes);
    if (portal > 0 && baseline > 0)
        std::printf("wayland still: portal %.1f ms, grim and decode %.1f ms, ratio %.2fx\n", portal * 1e3,
                    baseline * 1e3, portal / baseline);
    return 0;
}
