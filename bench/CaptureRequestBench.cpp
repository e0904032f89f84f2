// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A fullscreen capture request, from the coordinator to the PNG on disk, against the plain grab, encode and
// safe write of the same display in the same run: what the request path adds (the frontmost application's
// name for the file, the flash, the result, the pipeline). Needs an X server:
// scripts/x-session.sh xvfb build/bench/quillo_bench --benchmark_filter=capture/request
#include "BenchResults.h"
#include "capture/Capturer.h"
#include "capture/Pipeline.h"
#include "capture/ScreenCatalog.h"
#include "core/AtomicFile.h"
#include "core/DefaultsStore.h"
#include "core/Preferences.h"
#include "core/UnavailableEditorService.h"
#include "core/UnavailableRecordingService.h"
#include "core/UnavailableScrollingService.h"
#include "core/UnavailableTextService.h"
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
          capturer(platform.screenGrabber(), platform.windowList(), &prefs.capture())
    {
        prefs.capture().setExportLocation(folder + QStringLiteral("/Export"));
        prefs.capture().setAfterCopy(false);
        prefs.capture().setAfterShowQuickAccess(false);
        PipelineServices services;
        services.setLastCaptureURL = [this](const QUrl &) {
            ++saved;
            if (waiting)
                waiting->quit();
        };
        pipeline = std::make_unique<Pipeline>(prefs.capture(), services, folder + QStringLiteral("/tmp"));
        OverlayPanels::Environment environment;
        environment.prefs = &prefs.overlay();
        environment.scheduler = &TimerScheduler::instance();
        environment.windowSystem = &platform.windowSystem();
        panels = std::make_unique<OverlayPanels>(environment);
        CaptureCollaborators c;
        c.capturer = &capturer;
        c.pipeline = pipeline.get();
        c.prefs = &prefs;
        c.panels = panels.get();
        c.recording = &recording;
        c.scrolling = &scrolling;
        c.text = &text;
        c.editor = &editor;
        c.frontmostAppName = [this] { return capturer.frontmostAppName(); };
        coordinator = std::make_unique<CaptureCoordinator>(c);
    }

    DefaultsStore store;
    Preferences prefs;
    Capturer capturer;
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
