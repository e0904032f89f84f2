// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A fullscreen capture request, from the coordinator to the PNG on disk, against the plain grab, encode and
// safe write of the same display in the same run: what the request path adds (the frontmost application's
// name for the file, the flash, the result, the pipeline). Needs an X server:
// scripts/x-session.sh xvfb build/bench/quillo_bench --benchmark_filter=capture/request
#include "BenchResults.h"
#include "QuietShell.h"
#include "capture/AlertOnlySounds.h"
#include "capture/Capturer.h"
#include "capture/Pipeline.h"
#include "capture/ScreenCatalog.h"
#include "capture/ScreenDisplayCatalog.h"
#include "core/AtomicFile.h"
#include "core/DefaultsStore.h"
#include "core/PermissionStatus.h"
#include "core/Preferences.h"
#include "core/UnavailableAskClaudeService.h"
#include "core/UnavailableEditorService.h"
#include "core/UnavailableHistoryService.h"
#include "core/UnavailableQuickAccessService.h"
#include "core/UnavailableRecordingService.h"
#include "core/UnavailableScrollingService.h"
#include "core/UnavailableTextService.h"
#include "core/UnavailableUploadService.h"
#include "imaging/ImageOps.h"
#include "overlay/CaptureCoordinator.h"
#include "overlay/CaptureFlash.h"
#include "overlay/OverlayPanels.h"
#include "platform/x11/X11Platform.h"
#include "ui/TimerScheduler.h"

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace quillo {

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Runs the event loop as the resident agent does, asleep between events, until it quits or ms have passed.
// processEvents() with a time limit never sleeps: the main thread would spin on a core that the encoder's
// threads need, and the request would pay for a wait the agent does not have.
void runFor(QEventLoop &loop, int ms)
{
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The resident agent's capture subsystem, as the composition root builds it, saving PNG files into folder.
struct CaptureStack
{
    explicit CaptureStack(X11Platform &platform, const QString &folder)
        : store(folder + QStringLiteral("/settings.json")), prefs(store),
          capturer(platform.screenGrabber(), platform.windowList(), &prefs.capture()),
          displays(&platform.windowSystem(), &platform.windowList(), X11Platform::capabilities())
    {
        prefs.capture().setExportLocation(folder + QStringLiteral("/Export"));
        prefs.capture().setAfterCopy(false);
        prefs.capture().setAfterShowQuickAccess(false);
        shell.fileWritten = [this] {
            ++saved;
            if (waiting)
                waiting->quit();
        };
        pipeline = std::make_unique<Pipeline>(prefs.capture(),
                                              PipelineServices{.autoRedact = nullptr,
                                                               .autoBackground = nullptr,
                                                               .shell = shell,
                                                               .history = history,
                                                               .uploads = uploads,
                                                               .recording = recording,
                                                               .sounds = sounds},
                                              folder + QStringLiteral("/tmp"));
        OverlayPanels::Environment environment;
        environment.prefs = &prefs.overlay();
        environment.scheduler = &TimerScheduler::instance();
        environment.displays = &displays;
        environment.windowSystem = &platform.windowSystem();
        panels = std::make_unique<OverlayPanels>(environment);
        coordinator =
            std::make_unique<CaptureCoordinator>(CaptureCollaborators{.capturer = capturer,
                                                                      .pipeline = *pipeline,
                                                                      .prefs = prefs,
                                                                      .panels = *panels,
                                                                      .displays = displays,
                                                                      .sounds = sounds,
                                                                      .permissions = permissions,
                                                                      .shell = shell,
                                                                      .recording = recording,
                                                                      .scrolling = scrolling,
                                                                      .text = text,
                                                                      .editor = editor,
                                                                      .quickAccess = quickAccess,
                                                                      .askClaude = askClaude,
                                                                      .windowSystem = platform.windowSystem(),
                                                                      .wallpaper = nullptr,
                                                                      .makeSurface = {}});
    }

    DefaultsStore store;
    Preferences prefs;
    Capturer capturer;
    ScreenDisplayCatalog displays;
    QuietShell shell;
    AlertOnlySounds sounds;
    // Captures on X11 are always granted.
    struct Granted final : PermissionStatus
    {
        void refresh() override {}
        bool screenRecordingGranted() const override { return true; }
    } permissions;
    UnavailableHistoryService history;
    UnavailableUploadService uploads;
    UnavailableQuickAccessService quickAccess;
    UnavailableAskClaudeService askClaude;
    std::unique_ptr<Pipeline> pipeline;
    std::unique_ptr<OverlayPanels> panels;
    UnavailableRecordingService recording;
    UnavailableScrollingService scrolling;
    UnavailableTextService text;
    UnavailableEditorService editor;
    std::unique_ptr<CaptureCoordinator> coordinator;
    int saved = 0;
    QEventLoop *waiting = nullptr; // quits when a file is saved
};

void captureRequest(benchmark::State &state)
{
    const auto platform = X11Platform::create();
    const QList<DisplayInfo> displays = ScreenCatalog::displays();
    QTemporaryDir folder;
    if (!platform || displays.isEmpty() || !folder.isValid()) {
        state.SkipWithError("needs an X server (QT_QPA_PLATFORM=xcb)");
        return;
    }
    CaptureStack stack(*platform, folder.path());
    const DisplayInfo display = displays.first();
    const QString baselineFile = folder.filePath(QStringLiteral("baseline.png"));
    std::vector<double> request, baseline;
    for (auto _ : state) {
        // The baseline: the same grab and the same encoder, nothing around them.
        const auto start = Clock::now();
        std::optional<QImage> image;
        stack.capturer.captureArea(display, std::nullopt, std::nullopt, stack.capturer.currentOptions(),
                                   [&](CaptureOutcome<QImage> outcome) { image = std::move(outcome.value); });
        const Result<QByteArray> png = image ? ImageOps::encode(*image, FileFormat::png, display.scale)
                                             : Result<QByteArray>(Error::unexpected("no grab"));
        const bool encoded = png && static_cast<bool>(AtomicFile::write(baselineFile, *png));
        const auto plain = Clock::now();

        const int before = stack.saved;
        QEventLoop saving;
        stack.waiting = &saving;
        stack.coordinator->startCapture(CaptureRequest::of(CaptureRequest::Kind::fullscreen));
        if (stack.saved == before)
            runFor(saving, 10000);
        stack.waiting = nullptr;
        const auto done = Clock::now();
        if (!encoded || stack.saved == before) {
            state.SkipWithError("capture failed");
            return;
        }
        baseline.push_back(seconds(start, plain));
        request.push_back(seconds(plain, done));
        state.SetIterationTime(request.back());
        // Requests come seconds apart, not back to back: the flash has faded before the next one.
        QEventLoop fading;
        runFor(fading, CaptureFlash::fadeMs + 80);
    }
    const double overhead = BenchResults::median(request) / std::max(BenchResults::median(baseline), 1e-9);
    state.counters["grab_encode_write_ms"] = BenchResults::median(baseline) * 1000;
    state.counters["request_over_plain"] = overhead;
    state.SetLabel(QStringLiteral("%1x%2")
                       .arg(display.frame.width() * display.scale)
                       .arg(display.frame.height() * display.scale)
                       .toStdString());
}

const bool registered = [] {
    benchmark::RegisterBenchmark("capture/request/fullscreen", captureRequest)
        ->UseManualTime()
        ->MinTime(2.0)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

} // namespace quillo
