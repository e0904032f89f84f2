// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Whether pins give back what they take: a 2560x1600 capture is pinned and closed 100 times, one after the
// other, and the resident memory afterwards is compared with the memory before the first pin (after one
// warm-up pin, so that fonts, icons and the toolbar's first use are not counted).
#include "PeakMemory.h"

#include "QuietShell.h"
#include "capture/AlertOnlySounds.h"
#include "capture/Pipeline.h"
#include "capture/ScreenDisplayCatalog.h"
#include "core/CapturePreferences.h"
#include "core/DefaultsStore.h"
#include "core/EditorService.h"
#include "core/HistoryService.h"
#include "core/QuickAccessPreferences.h"
#include "core/UnavailableEditorService.h"
#include "core/UnavailableHistoryService.h"
#include "core/UnavailableRecordingService.h"
#include "core/UnavailableUploadService.h"
#include "delivery/PinController.h"
#include "platform/PlainWindowSystem.h"
#include "ui/TimerScheduler.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace quillo;

namespace {

bool waitUntil(const std::function<bool()> &condition)
{
    const QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return condition();
}

void pinAndClose(PinController &pins, const QImage &image)
{
    pins.openPin(image, QRectF(100, 100, 1280, 800), 2, std::nullopt);
    PinnedWindow *pin = pins.pins().last();
    pin->setHovered(true);
    QCoreApplication::processEvents();
    pin->closePin();
    waitUntil([&] { return !pins.hasOpenPins(); });
    // The closed window is deleted later; let that happen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void BM_HundredPinsOpenedAndClosed(benchmark::State &state)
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
    const ScreenDisplayCatalog displays(nullptr, nullptr, {});
    Pipeline pipeline(capturePreferences,
                      {.autoRedact = nullptr,
                       .autoBackground = nullptr,
                       .shell = shell,
                       .history = history,
                       .uploads = uploads,
                       .recording = recording,
                       .sounds = sounds},
                      dir.filePath(QStringLiteral("tmp")));
    PlainWindowSystem windows;
    PinController pins({preferences, pipeline, editor, TimerScheduler::instance(), windows}, history,
                       displays);
    QImage image(2560, 1600, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(70, 110, 160));

    for (auto _ : state) {
        pinAndClose(pins, image);
        PeakMemory::reset();
        const qint64 before = PeakMemory::residentBytes();
        for (int i = 0; i < 100; ++i)
            pinAndClose(pins, image);
        PeakMemory::reset();
        const qint64 after = PeakMemory::residentBytes();
        state.counters["rss_growth_MB"] = double(after - before) / (1024 * 1024);
        state.counters["within_5MB"] = after - before <= 5 * 1024 * 1024 ? 1 : 0;
        std::printf("pins: 100 of 2560x1600 opened and closed, resident memory %+.2f MB\n",
                    double(after - before) / (1024 * 1024));
    }
}

} // namespace

BENCHMARK(BM_HundredPinsOpenedAndClosed)->Iterations(1)->Unit(benchmark::kMillisecond);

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
