// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// One wheel step of pin zoom, a 1344x864 pin, with the window system of the tests saying a compositor runs
// (the pin then draws its own stacked shadow around the picture) against the same step without one (no
// shadow), alternating in one loop. The goal: a step with the shadow within 2x of the step without it.
// pin_zoom/server: the same notches over a pin shown on the X server the bench runs on, with the window
// system the agent uses (under a compositing manager the pin is translucent and draws its shadow): each
// step from the wheel to the pin's repainted frame held by the server, against the 16.7 ms of a 60 Hz frame.
// Run it with a compositing manager:
//   scripts/x-session.sh xvfb sh -c 'xcompmgr & sleep 1; taskset -c 4,5 build/bench/quillo_pin_zoom_bench'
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
#include "platform/x11/X11Platform.h"
#include "support/FakeWindowSystem.h"
#include "ui/TimerScheduler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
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

// The i-th wheel notch over the pin's centre: the first `notches` enlarge, the rest shrink.
void sendNotch(PinnedWindow &pin, int i)
{
    const QPointF centre = pin.frame().center();
    QWheelEvent wheel(pin.mapFromGlobal(centre), centre, QPoint(), QPoint(0, i < notches ? 120 : -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&pin, &wheel);
}

// Milliseconds for each wheel notch over the pin's centre, the repaint it causes included.
std::vector<double> zoomSteps(PinnedWindow &pin)
{
    std::vector<double> steps;
    for (int i = 0; i < 2 * notches; ++i) {
        QElapsedTimer timer;
        timer.start();
        sendNotch(pin, i);
        pin.repaint();
        steps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return steps;
}

// What a pin needs of the agent, with the defaults; image is the pinned picture.
struct PinSetup
{
    PinSetup()
        : store(dir.filePath(QStringLiteral("settings.json"))), capturePreferences(store), preferences(store),
          pipeline(capturePreferences,
                   {.autoRedact = nullptr,
                    .autoBackground = nullptr,
                    .shell = shell,
                    .history = history,
                    .uploads = uploads,
                    .recording = recording,
                    .sounds = sounds},
                   dir.filePath(QStringLiteral("tmp"))),
          image(1344, 864, QImage::Format_ARGB32_Premultiplied)
    {
        image.fill(QColor(70, 110, 160));
    }
    PinnedWindow::Dependencies dependencies(WindowSystem &windows)
    {
        return {preferences, pipeline, editor, TimerScheduler::instance(), windows};
    }

    QTemporaryDir dir;
    DefaultsStore store;
    CapturePreferences capturePreferences;
    QuickAccessPreferences preferences;
    QuietShell shell;
    UnavailableEditorService editor;
    UnavailableHistoryService history;
    UnavailableUploadService uploads;
    UnavailableRecordingService recording;
    AlertOnlySounds sounds;
    Pipeline pipeline;
    QImage image;
};

void BM_PinZoomStep(benchmark::State &state)
{
    PinSetup setup;
    test::FakeWindowSystem compositing;
    compositing.compositor = true;
    test::FakeWindowSystem plain;
    const QRectF visible(0, 0, 7680, 4320); // room to open at full size and zoom in
    PinnedWindow shadowed(setup.dependencies(compositing), setup.image, std::nullopt, 1, visible);
    PinnedWindow flat(setup.dependencies(plain), setup.image, std::nullopt, 1, visible);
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

// Notes when the pin has painted; its frame is the server's once a round trip follows.
class PaintSeen final : public QObject
{
public:
    bool seen = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        seen = seen || event->type() == QEvent::Paint;
        return false;
    }
};

void runFor(qint64 ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Milliseconds from each wheel notch over the pin's centre to its new frame on the server (-1 for none
// within a second), for the notches that changed the pin's size (none at the zoom's limits). The pin has
// rested before the first.
std::vector<double> presentedSteps(PinnedWindow &pin)
{
    runFor(1500);
    PaintSeen paint;
    pin.installEventFilter(&paint);
    std::vector<double> steps;
    for (int i = 0; i < 2 * notches; ++i) {
        const QRectF before = pin.frame();
        paint.seen = false;
        QElapsedTimer timer;
        timer.start();
        sendNotch(pin, i);
        if (pin.frame() != before) {
            while (!paint.seen && timer.elapsed() < 1000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QGuiApplication::sync();
            steps.push_back(paint.seen ? double(timer.nsecsElapsed()) / 1e6 : -1);
        }
        // Notches a hand turns come apart; the server and a compositor finish the last frame meanwhile.
        runFor(50);
    }
    pin.removeEventFilter(&paint);
    return steps;
}

void BM_PinZoomOnServer(benchmark::State &state)
{
    const auto platform = X11Platform::create();
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!platform || !screen) {
        state.SkipWithError("needs an X server (QT_QPA_PLATFORM=xcb)");
        return;
    }
    PinSetup setup;
    PinnedWindow pin(setup.dependencies(platform->windowSystem()), setup.image, std::nullopt, 1,
                     screen->availableGeometry());
    std::vector<double> steps;
    for (auto _ : state) {
        for (double ms : presentedSteps(pin))
            steps.push_back(ms);
    }
    const auto missed =
        std::count_if(steps.begin(), steps.end(), [](double ms) { return ms < 0 || ms > 1000.0 / 60; });
    state.counters["compositor"] = platform->windowSystem().compositorActive() ? 1 : 0;
    state.counters["step_ms"] = median(steps);
    state.counters["max_step_ms"] = steps.empty() ? 0 : *std::max_element(steps.begin(), steps.end());
    state.counters["missed_frames"] = double(missed);
    state.counters["steps"] = double(steps.size());
}

} // namespace

BENCHMARK(BM_PinZoomStep)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinZoomOnServer)->Name("pin_zoom/server")->Iterations(3)->Unit(benchmark::kMillisecond);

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
