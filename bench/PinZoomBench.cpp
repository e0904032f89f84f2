// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// One wheel step of pin zoom, a 1344x864 pin, with the window system of the tests saying a compositor runs
// (the pin then draws its own stacked shadow around the picture) against the same step without one (no
// shadow), alternating in one loop. The goal: a step with the shadow within 2x of the step without it.
// pin_zoom/server: a user's notches over a pin shown on the X server the bench runs on, with the window
// system the agent uses (under a compositing manager the pin is translucent and draws its shadow): the
// pointer comes onto the pin and rests there for the argument's milliseconds, then the wheel turns (XTest);
// each step from the wheel to the pin's repainted frame held by the server, against the 16.7 ms of a 60 Hz
// frame, and the pointer's entry to its hovered frame. Run it with a compositing manager:
//   taskset -c 6,7 scripts/x-session.sh xvfb sh -c 'xcompmgr -n & sleep 1; build/bench/quillo_pin_zoom_bench'
#include "BenchMedian.h"
#include "QuietShell.h"
#include "XTestInput.h"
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
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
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

// Notes what reached the pin: the pointer, a wheel notch, a paint.
class PinEvents final : public QObject
{
public:
    bool entered = false;
    bool wheeled = false;
    bool painted = false;
    void reset() { entered = wheeled = painted = false; }
    bool eventFilter(QObject *, QEvent *event) override
    {
        entered = entered || event->type() == QEvent::Enter;
        wheeled = wheeled || event->type() == QEvent::Wheel;
        painted = painted || event->type() == QEvent::Paint;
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

bool runUntil(const std::function<bool()> &done, qint64 timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

// Milliseconds from the timer's start to the pin's new frame held by the server (its paint and a round trip
// after it); -1 for none within a second.
double presented(PinEvents &events, const QElapsedTimer &timer)
{
    if (!runUntil([&events] { return events.painted; }, 1000))
        return -1;
    QGuiApplication::sync();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Round
{
    double enterMs = -1; // the pointer's step onto the pin to its hovered frame
    std::vector<double> steps;
};

// A user's round over the pin: the pointer comes from beside it in a hand's steps (one jump reads as a
// touch), rests restMs over its centre, and the wheel turns `notches` notches in and as many out, apart as a
// hand turns them. Each notch is timed from the wheel to the pin's new frame held by the server, but for
// those at the zoom's limits (nothing changes, no frame comes). The pointer then leaves and rests.
Round userRound(PinnedWindow &pin, XTestInput &input, int restMs)
{
    Round round;
    const QRect frame = pin.frame().toRect();
    QPoint at(frame.left() - 60, frame.center().y());
    input.moveTo(at);
    runFor(1500);
    PinEvents events;
    pin.installEventFilter(&events);
    for (; at.x() + 20 < frame.left(); at.rx() += 20) {
        input.moveTo(at);
        runFor(8);
    }
    events.reset();
    QElapsedTimer timer;
    timer.start();
    at.setX(frame.left() + 10);
    input.moveTo(at);
    if (runUntil([&events] { return events.entered; }, 1000))
        round.enterMs = presented(events, timer);
    for (; at.x() + 40 < frame.center().x(); at.rx() += 40) {
        input.moveTo(at);
        runFor(8);
    }
    input.moveTo(frame.center());
    runFor(restMs);
    for (int i = 0; i < 2 * notches; ++i) {
        const QRectF before = pin.frame();
        events.reset();
        timer.start();
        input.wheel(i < notches);
        if (!runUntil([&events] { return events.wheeled; }, 1000))
            round.steps.push_back(-1);
        else if (pin.frame() != before)
            round.steps.push_back(presented(events, timer));
        // Notches a hand turns come apart; the server and a compositor finish the last frame meanwhile.
        runFor(50);
    }
    pin.removeEventFilter(&events);
    input.moveTo(QPoint(frame.left() - 60, frame.center().y()));
    return round;
}

// Resident MiB of this process's window paint buffers: the shared segments the X server makes and hands over.
double paintBufferMB()
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    bool paintBuffer = false;
    double kib = 0;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[1].size() == 4) // a mapping's first line: its permissions second
            paintBuffer = fields.size() >= 6 && fields[5].startsWith("/memfd:xorg");
        else if (paintBuffer && fields.value(0) == "Rss:")
            kib += fields.value(1).toDouble();
    }
    return kib / 1024;
}

bool missed(double ms)
{
    return ms < 0 || ms > 1000.0 / 60;
}

void BM_PinZoomOnServer(benchmark::State &state)
{
    const auto platform = X11Platform::create();
    QScreen *screen = QGuiApplication::primaryScreen();
    XTestInput input;
    if (!platform || !screen || !input.isUsable()) {
        state.SkipWithError("needs an X server with XTest (QT_QPA_PLATFORM=xcb)");
        return;
    }
    PinSetup setup;
    PinnedWindow pin(setup.dependencies(platform->windowSystem()), setup.image, std::nullopt, 1,
                     screen->availableGeometry());
    std::vector<double> steps;
    std::vector<double> firsts;
    std::vector<double> enters;
    std::vector<double> restedBuffers;
    for (auto _ : state) {
        const Round round = userRound(pin, input, int(state.range(0)));
        steps.insert(steps.end(), round.steps.begin(), round.steps.end());
        if (!round.steps.empty())
            firsts.push_back(round.steps.front());
        enters.push_back(round.enterMs);
        // What the paint buffers (the pin's and its toolbar's) hold once the pointer has left and rested.
        runFor(1500);
        restedBuffers.push_back(paintBufferMB());
    }
    const auto over = [](const std::vector<double> &values) {
        return double(std::count_if(values.begin(), values.end(), missed));
    };
    const auto maximum = [](const std::vector<double> &values) {
        return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    };
    state.counters["compositor"] = platform->windowSystem().compositorActive() ? 1 : 0;
    state.counters["step_ms"] = median(steps);
    state.counters["max_step_ms"] = maximum(steps);
    state.counters["first_step_max_ms"] = maximum(firsts);
    state.counters["missed_frames"] = over(steps);
    state.counters["steps"] = double(steps.size());
    state.counters["enter_ms"] = median(enters);
    state.counters["max_enter_ms"] = maximum(enters);
    state.counters["missed_enters"] = over(enters);
    state.counters["rested_paint_MB"] = maximum(restedBuffers);
}

} // namespace

BENCHMARK(BM_PinZoomStep)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PinZoomOnServer)
    ->Name("pin_zoom/server")
    ->Arg(150)
    ->Arg(50)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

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
