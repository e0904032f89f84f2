// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// One wheel step of pin zoom, a 1344x864 pin, with the window system of the tests saying a compositor runs
// (the pin then draws its own stacked shadow around the picture) against the same step without one (no
// shadow), alternating in one loop. The goal: a step with the shadow within 2x of the step without it.
#include "BenchMedian.h"
#include "QuietShell.h"
#include "capture/AlertOnlySounds.h"
#include "capture/Pipeline.h"
#include "core/CapturePreferences.h"
#include "core/DefaultsStore.h"
#include "core/QuickAccessPreferences.h"
#include "core/UnavailableEditorService.h"
#include "core/UnavailableHistoryService.h"
#include "core/UnavailableRecordingService.h"
#include "core/UnavailableUploadService.h"
#include "delivery/PinnedWindow.h"
#include "support/FakeWindowSystem.h"
#include "ui/TimerScheduler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quillo;

namespace {

// Twenty notches in, twenty out: the pin ends where it began, so every round measures the same sizes.
constexpr int notches = 20;

// Milliseconds for each wheel notch over the pin's centre, the repaint it causes included.
std::vector<double> zoomSteps(PinnedWindow &pin)
{
    std::vector<double> steps;
    for (int i = 0; i < 2 * notches; ++i) {
        const int delta = i < notches ? 120 : -120;
        const QPointF centre = pin.frame().center();
        QWheelEvent wheel(pin.mapFromGlobal(centre), centre, QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::sendEvent(&pin, &wheel);
        pin.repaint();
        steps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return steps;
}

void BM_PinZoomStep(benchmark::State &state)
{
    QTemporaryDir dir;
    DefaultsStore store(dir.filePath(QStringLiteral("settings.json")));
    CapturePreferences capturePreferences(store);
    QuickAccessPreferences preferences(store);
    QuietShell shell;
    UnavailableEditorService editor;
    UnavailableHistoryService history;
    UnavailableUploadService uploads;
    UnavailableRecordingService recording;
    AlertOnlySounds sounds;
    Pipeline pipeline(capturePreferences,
                      {.autoRedact = nullptr,
                       .autoBackground = nullptr,
                       .shell = shell,
                       .history = history,
                       .uploads = uploads,
                       .recording = recording,
                       .sounds = sounds},
                      dir.filePath(QStringLiteral("tmp")));
    test::FakeWindowSystem compositing;
    compositing.compositor = true;
    test::FakeWindowSystem plain;
    QImage image(1344, 864, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(70, 110, 160));
    const QRectF visible(0, 0, 7680, 4320); // room to open at full size and zoom in
    PinnedWindow shadowed({preferences, pipeline, editor, TimerScheduler::instance(), compositing}, image,
                          std::nullopt, 1, visible);
    PinnedWindow flat({preferences, pipeline, editor, TimerScheduler::instance(), plain}, image, std::nullopt,
                      1, visible);
    QCoreApplication::processEvents();

    std::vector<double> withShadow;
    std::vector<double> without;
    for (auto _ : state) {
        for (double ms : zoomSteps(shadowed))
            withShadow.push_back(ms);
        for (double ms : zoomSteps(flat))
            without.push_back(ms);
    }
    const double shadowMs = median(withShadow);
    const double plainMs = median(without);
    const double ratio = plainMs > 0 ? shadowMs / plainMs : 0;
    state.counters["compositor_ms"] = shadowMs;
    state.counters["plain_ms"] = plainMs;
    state.counters["ratio"] = ratio;
    state.counters["within_2x"] = ratio <= 2 ? 1 : 0;
    std::printf("pin zoom step 1344x864: %.2f ms with the compositor's shadow, %.2f ms without, %.2fx\n",
                shadowMs, plainMs, ratio);
}

} // namespace

BENCHMARK(BM_PinZoomStep)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUILLO_REDUCE_MOTION", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
