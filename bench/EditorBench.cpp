// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The annotation editor's two interactive paths on a 5K capture (scale 2):
//   editor/open: from opening the editor to its first painted canvas (target 150 ms);
//   editor/drag: one repaint of the canvas while an annotation is dragged among ten, caches warm (target 8
//   ms).
// Each against a baseline of the same run, the least either must do: one smooth draw of the capture into a
// target of the canvas's pixel size. Counters: ours_ms and baseline_ms (medians) and x_baseline (their
// ratio).
#include "BenchAnnotations.h"
#include "BenchMedian.h"
#include "BenchSizes.h"
#include "QuietShell.h"
#include "ScreenCorpus.h"
#include "annotation/EditorDocument.h"
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/TrimCache.h"
#include "capture/ClipboardWriter.h"
#include "capture/ScreenDisplayCatalog.h"
#include "core/CapturePreferences.h"
#include "core/CaptureResult.h"
#include "core/DefaultsStore.h"
#include "core/Preferences.h"
#include "core/UnavailableAskClaudeService.h"
#include "core/UnavailableHistoryService.h"
#include "core/UnavailablePinService.h"
#include "core/UnavailableTextService.h"
#include "core/UnavailableUploadService.h"
#include "editor/CanvasView.h"
#include "editor/EditorManager.h"
#include "editor/EditorWindowController.h"
#include "editor/EditorWindowSheets.h"
#include "editor/UnavailableScreenColorSampler.h"
#include "platform/PlainWindowSystem.h"
#include "ui/TimerScheduler.h"
#include "ui/TouchInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace quillo;

namespace {

constexpr double captureScale = 2;

struct Editors
{
    QTemporaryDir folder;
    DefaultsStore store{folder.filePath(QStringLiteral("settings.json"))};
    Preferences prefs{store};
    BackgroundRenderer pictures;
    TrimCache trims;
    ClipboardWriter clipboard;
    UnavailablePinService pins;
    UnavailableUploadService uploads;
    UnavailableHistoryService history;
    UnavailableTextService text;
    UnavailableAskClaudeService askClaude;
    EditorWindowSheets dialogs;
    UnavailableScreenColorSampler sampler;
    TouchInput touch;
    PlainWindowSystem windows;
    QuietShell shell;
    ScreenDisplayCatalog displays{nullptr, nullptr, {}};
    EditorManager manager{EditorWindowServices{.prefs = prefs,
                                               .scheduler = TimerScheduler::instance(),
                                               .pictures = pictures,
                                               .trims = trims,
                                               .pipeline = nullptr,
                                               .clipboard = clipboard,
                                               .uploads = uploads,
                                               .history = history,
                                               .text = text,
                                               .askClaude = askClaude,
                                               .dialogs = dialogs,
                                               .sampler = sampler,
                                               .shell = shell,
                                               .displays = displays,
                                               .touch = touch,
                                               .windows = windows,
                                               .sharing = nullptr,
                                               .pins = &pins}};

    void close(EditorWindowController *editor)
    {
        manager.removeEditor(editor);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

const QImage &capture()
{
    return ScreenCorpus::shared(ScreenCorpus::Kind::desktop, largestBenchSize());
}

// The baseline: the capture drawn smoothly into a target of the canvas's pixel size.
double blitSeconds(QSize pixels)
{
    QImage target(pixels, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    timer.start();
    QPainter painter(&target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(), QSizeF(pixels)), capture());
    painter.end();
    return timer.nsecsElapsed() / 1e9;
}

QSize pixelsOf(const CanvasView &canvas)
{
    return (QSizeF(canvas.size()) * canvas.devicePixelRatioF()).toSize();
}

template <typename Work> double secondsOf(Work work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

void report(benchmark::State &state, const std::vector<double> &ours, const std::vector<double> &baseline)
{
    const double oursMs = median(ours) * 1000;
    const double baselineMs = median(baseline) * 1000;
    state.counters["ours_ms"] = oursMs;
    state.counters["baseline_ms"] = baselineMs;
    state.counters["x_baseline"] = baselineMs > 0 ? oursMs / baselineMs : 0;
}

void BM_OpenToFirstPaint(benchmark::State &state)
{
    Editors editors;
    const auto result = CaptureResult::create(capture(), captureScale, CaptureResult::Kind::area);
    std::vector<double> ours;
    std::vector<double> baseline;
    for (auto _ : state) {
        EditorWindowController *editor = nullptr;
        ours.push_back(secondsOf([&] {
            editor = editors.manager.open(*result);
            // Painted through the widget's own paint event, whether or not the window is exposed yet.
            benchmark::DoNotOptimize(editor->canvas().grab());
        }));
        baseline.push_back(blitSeconds(pixelsOf(editor->canvas())));
        state.PauseTiming();
        editors.close(editor);
        state.ResumeTiming();
    }
    report(state, ours, baseline);
}

void BM_RepaintDuringDrag(benchmark::State &state)
{
    Editors editors;
    const auto result = CaptureResult::create(capture(), captureScale, CaptureResult::Kind::area);
    EditorWindowController *editor = editors.manager.open(*result);
    EditorDocument &doc = editor->doc();
    EditorState start = doc.state();
    start.annotations = benchAnnotations();
    doc.setState(start);
    const QUuid dragged = start.annotations[4].id;
    doc.setSelection(dragged);
    CanvasView &canvas = editor->canvas();
    canvas.repaint(); // warms the renderer's caches
    doc.beginLiveChange();
    std::vector<double> ours;
    std::vector<double> baseline;
    int step = 0;
    for (auto _ : state) {
        EditorState next = doc.state();
        for (Annotation &annotation : next.annotations) {
            if (annotation.id == dragged)
                annotation.offset(step % 2 ? 3 : -3, 2);
        }
        ++step;
        ours.push_back(secondsOf([&] {
            doc.setState(next);
            QCoreApplication::processEvents();
            canvas.repaint();
        }));
        baseline.push_back(blitSeconds(pixelsOf(canvas)));
    }
    doc.endLiveChange(QStringLiteral("Move"));
    report(state, ours, baseline);
    editors.close(editor);
}

} // namespace

BENCHMARK(BM_OpenToFirstPaint)->Name("editor/open/5120x2880")->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK(BM_RepaintDuringDrag)->Name("editor/drag/5120x2880")->Unit(benchmark::kMillisecond)->Iterations(60);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
