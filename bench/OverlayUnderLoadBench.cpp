// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The area shortcut pressed within 100 ms of a tall scrolling capture's end, against the same shortcut with
// nothing running, alternating in one run, with the defaults (automatic background and Quick Access on): the
// 1920x32000 capture's join, its composition and its PNG run on the workers while the overlay starts. Times
// the shortcut to the overlay's first frame held by the server. The agent is built as the composition root
// builds it (pipeline, Quick Access, capture). Needs an X server:
//   scripts/x-session.sh xvfb taskset -c 4,5 build/bench/quillo_overlay_load_bench
#include "BenchMedian.h"
#include "DeliveringAgent.h"
#include "QuietShell.h"
#include "ScreenCorpus.h"
#include "app/CaptureModule.h"
#include "app/DeliveryModule.h"
#include "app/PipelineModule.h"
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/CompositionPainter.h"
#include "capture/AlertOnlySounds.h"
#include "capture/Capturer.h"
#include "capture/Pipeline.h"
#include "capture/ScreenDisplayCatalog.h"
#include "core/AsyncTask.h"
#include "core/CaptureResult.h"
#include "core/DefaultsStore.h"
#include "core/PermissionStatus.h"
#include "core/Preferences.h"
#include "core/UnavailableAskClaudeService.h"
#include "core/UnavailableEditorService.h"
#include "core/UnavailableHistoryService.h"
#include "core/UnavailableRecordingService.h"
#include "core/UnavailableScrollingService.h"
#include "core/UnavailableTextService.h"
#include "core/UnavailableUploadService.h"
#include "delivery/QuickAccessController.h"
#include "overlay/CapturePanels.h"
#include "overlay/OverlayView.h"
#include "platform/FreedMemory.h"
#include "platform/x11/X11Platform.h"
#include "scrolling/Stitcher.h"
#include "ui/ScreenToast.h"
#include "ui/TimerScheduler.h"
#include "ui/TouchInput.h"

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace quillo {

namespace {

using Clock = std::chrono::steady_clock;
constexpr QSize frameSize(1920, 1080);
constexpr int stepRows = 486; // as auto-scroll moves a full-screen region
constexpr int heightLimit = 32000;
// When the shortcut comes after the capture's end, cycled over the iterations.
constexpr int shortcutDelaysMs[] = {0, 30, 60, 100};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Notes the overlay's first painted frame; the frame is the server's once a round trip follows the paint.
class FirstFrame final : public QObject
{
public:
    std::optional<Clock::time_point> painted;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<OverlayView *>(watched))
            m_sawPaint = true;
        return false;
    }

    // Runs the loop until the overlay has painted and the server holds the frame; false after ten seconds.
    bool wait()
    {
        m_sawPaint = false;
        painted.reset();
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (!m_sawPaint && Clock::now() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        if (!m_sawPaint)
            return false;
        QGuiApplication::sync();
        painted = Clock::now();
        return true;
    }

private:
    bool m_sawPaint = false;
};

// The resident agent with the defaults, built through the composition root's modules.
struct Agent : DeliveringAgent
{
    Agent(X11Platform &platform, const QString &folder, QObject &owner) : DeliveringAgent(platform, folder)
    {
        shell.fileWritten = [this] { ++filesWritten; };
        capture = CaptureModule::make({.capturer = module.capturer.get(),
                                       .pipeline = module.pipeline.get(),
                                       .prefs = prefs,
                                       .displays = displays,
                                       .sounds = sounds,
                                       .permissions = permissions,
                                       .shell = shell,
                                       .recording = recording,
                                       .scrolling = scrolling,
                                       .text = text,
                                       .editor = editor,
                                       .quickAccess = *quickAccess,
                                       .askClaude = askClaude,
                                       .wallpaper = nullptr,
                                       .touch = touch,
                                       .screenGrab = &platform.screenGrabber(),
                                       .windows = platform.windowSystem(),
                                       .capabilities = X11Platform::capabilities(),
                                       .scheduler = TimerScheduler::instance(),
                                       .toast = toast,
                                       .keys = nullptr,
                                       .owner = owner},
                                      panels);
    }

    void dismissCards()
    {
        if (auto *controller = dynamic_cast<QuickAccessController *>(quickAccess.get()))
            controller->dismissAll();
    }

    TouchInput touch;
    std::unique_ptr<CapturePanels> panels;
    std::unique_ptr<CaptureService> capture;
    int filesWritten = 0;
};

// The region's view of a long page of interface pictures, scrolled down by offset.
QImage frameAt(const QImage &pageTile, int offset)
{
    QImage frame(frameSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    const int y = -(offset % pageTile.height());
    painter.drawImage(0, y, pageTile);
    painter.drawImage(0, y + pageTile.height(), pageTile);
    return frame;
}

// A scrolling capture's strips up to the height limit, as its passes leave them before the user ends it.
std::unique_ptr<Stitcher> scrolledToTheLimit()
{
    const QImage &tile = ScreenCorpus::shared(ScreenCorpus::Kind::interface, frameSize);
    auto stitcher = std::make_unique<Stitcher>(frameAt(tile, 0));
    for (int offset = stepRows; stitcher->height() < heightLimit; offset += stepRows) {
        stitcher->prepareStrip();
        stitcher->add(frameAt(tile, offset));
    }
    return stitcher;
}

// The end of a scrolling capture as it delivers: the strips joined on a worker, then the pipeline with the
// defaults (the automatic background's composition and the PNG on the workers, then the card). delivered is
// set once the pipeline has the joined picture.
void finishScrolling(Agent &agent, std::unique_ptr<Stitcher> stitcher, QObject &context,
                     std::optional<Clock::time_point> &delivered)
{
    auto join = [pieces = stitcher->takePieces()]() mutable { return Stitcher::join(std::move(pieces)); };
    thenOn(runOnWorker(std::move(join)), &context,
           [&agent, &delivered](const Result<std::optional<QImage>> &image) {
               if (!image || !*image)
                   return;
               delivered = Clock::now();
               agent.module.pipeline->run(CaptureResult::create(**image, 1, CaptureResult::Kind::area));
           });
}

// The area shortcut at `at` (now or later), to the overlay's first frame on the server, in ms; -1 if none.
double shortcutToFirstFrame(Agent &agent, FirstFrame &frame, Clock::time_point at)
{
    QTimer::singleShot(
        std::max<qint64>(0, std::chrono::duration_cast<std::chrono::milliseconds>(at - Clock::now()).count()),
        Qt::PreciseTimer, agent.capture.get(),
        [&agent] { agent.capture->startCapture(CaptureRequest::of(CaptureRequest::Kind::area)); });
    if (!frame.wait())
        return -1;
    const double ms = std::chrono::duration<double, std::milli>(*frame.painted - at).count();
    agent.capture->cancelOverlay();
    return ms;
}

// Until the agent has written `files` files in all, at most a minute.
bool untilWritten(Agent &agent, int files)
{
    for (int waited = 0; waited < 60'000 && agent.filesWritten < files; waited += 20)
        runFor(20);
    return agent.filesWritten >= files;
}

// When the second shortcut comes: within 100 ms of the user ending the capture (its strips being joined),
// or of the joined picture reaching the pipeline (its composition and PNG on the workers).
enum class Moment { end, delivery };

void overlayDuringTallCapture(benchmark::State &state, Moment moment)
{
    const auto platform = X11Platform::create();
    QTemporaryDir folder;
    QObject owner;
    if (!platform || !folder.isValid()) {
        state.SkipWithError("needs an X server (QT_QPA_PLATFORM=xcb)");
        return;
    }
    Agent agent(*platform, folder.path(), owner);
    FirstFrame frame;
    qApp->installEventFilter(&frame);
    // The agent has settled (its overlay windows prepared and mapped out of sight) and has had a first
    // session, as one a user has had before a tall capture.
    runFor(800);
    shortcutToFirstFrame(agent, frame, Clock::now());
    runFor(300);
    std::vector<double> idle, loaded;
    std::size_t round = 0;
    for (auto _ : state) {
        const double idleMs = shortcutToFirstFrame(agent, frame, Clock::now());
        runFor(500);
        std::unique_ptr<Stitcher> stitcher = scrolledToTheLimit();
        runFor(300);
        const auto delay = std::chrono::milliseconds(shortcutDelaysMs[round++ % std::size(shortcutDelaysMs)]);
        const int files = agent.filesWritten + 1;
        std::optional<Clock::time_point> delivered;
        const auto end = Clock::now();
        finishScrolling(agent, std::move(stitcher), owner, delivered);
        for (int waited = 0; moment == Moment::delivery && !delivered && waited < 10'000; ++waited)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const Clock::time_point from = moment == Moment::end ? end : delivered.value_or(Clock::now());
        const double loadedMs = shortcutToFirstFrame(agent, frame, from + delay);
        if (idleMs < 0 || loadedMs < 0 || !untilWritten(agent, files)) {
            state.SkipWithError("no overlay frame or no file");
            break;
        }
        idle.push_back(idleMs);
        loaded.push_back(loadedMs);
        state.SetIterationTime(loadedMs / 1000);
        // The card goes, and the memory the tall capture took settles, before the next round.
        agent.dismissCards();
        runFor(1500);
    }
    qApp->removeEventFilter(&frame);
    if (idle.empty())
        return;
    state.counters["idle_ms"] = median(idle);
    state.counters["loaded_ms"] = median(loaded);
    state.counters["loaded_max_ms"] = *std::max_element(loaded.begin(), loaded.end());
    state.counters["over_idle_ms"] = median(loaded) - median(idle);
    state.counters["within_frame"] = median(loaded) - median(idle) <= 1000.0 / 60 ? 1 : 0;
}

} // namespace

BENCHMARK_CAPTURE(overlayDuringTallCapture, end, Moment::end)
    ->Name("overlay/first_frame/tall_capture_end")
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(overlayDuringTallCapture, delivery, Moment::delivery)
    ->Name("overlay/first_frame/tall_capture_delivery")
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

} // namespace quillo

int main(int argc, char **argv)
{
    // The allocator as the agent sets it at start, or the bench measures page faults a user never pays.
    quillo::FreedMemory::fixThresholds();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
