// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A fullscreen shortcut with the default after-capture settings (automatic background, copy and the Quick
// Access card on) against the same with the background and the card off, alternating in one run, as the
// composition root builds the pipeline and Quick Access: the time to the complete PNG on disk, to the
// clipboard, to the first frame of the capture's flight to its card, and to the card's own first frame
// (after the flight has landed). Once on the empty server's black screen and once with a desktop's worth
// of windows and pictures on it. Needs an X server:
// scripts/x-session.sh xvfb build/bench/quillo_capture_delivery_bench
#include "BenchResults.h"
#include "DeliveringAgent.h"
#include "QuietShell.h"
#include "ScreenCorpus.h"
#include "app/DeliveryModule.h"
#include "app/PipelineModule.h"
#include "backgrounds/BackgroundRenderer.h"
#include "backgrounds/CompositionPainter.h"
#include "capture/AlertOnlySounds.h"
#include "capture/Capturer.h"
#include "capture/Pipeline.h"
#include "capture/ScreenCatalog.h"
#include "capture/ScreenDisplayCatalog.h"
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
#include "delivery/CardFlightView.h"
#include "delivery/QuickAccessController.h"
#include "overlay/CaptureCoordinator.h"
#include "overlay/CaptureFlash.h"
#include "overlay/OverlayPanels.h"
#include "platform/FreedMemory.h"
#include "platform/x11/X11Platform.h"
#include "ui/ScreenToast.h"
#include "ui/TimerScheduler.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <vector>

namespace quillo {

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::time_point from, std::optional<Clock::time_point> to)
{
    return to ? std::chrono::duration<double, std::milli>(*to - from).count() : -1;
}

// Notes when the capture's flight to its card first paints, when the Quick Access card itself first paints
// (after the flight has landed), and when the clipboard changes.
class Watcher final : public QObject
{
public:
    std::optional<Clock::time_point> flightPainted, cardPainted, clipboardChanged;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        // A flight's window may wait out of sight between flights; only a frame on the screen counts.
        if (!flightPainted && qobject_cast<CardFlightView *>(watched) &&
            onScreen(*static_cast<QWidget *>(watched)))
            flightPainted = Clock::now();
        if (!cardPainted && static_cast<QWidget *>(watched)->window()->windowTitle() ==
                                QuickAccessController::tr("Quick Access"))
            cardPainted = Clock::now();
        return false;
    }

private:
    static bool onScreen(const QWidget &widget)
    {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen && widget.window()->geometry().intersects(screen->geometry());
    }
};

// The resident agent's pipeline and Quick Access, as the composition root builds them.
struct Agent : DeliveringAgent
{
    explicit Agent(X11Platform &platform, const QString &folder) : DeliveringAgent(platform, folder)
    {
        shell.fileWritten = [this] {
            fileWritten = Clock::now();
            if (waiting)
                waiting->quit();
        };
        OverlayPanels::Environment environment;
        environment.prefs = &prefs.overlay();
        environment.scheduler = &TimerScheduler::instance();
        environment.displays = &displays;
        environment.windowSystem = &platform.windowSystem();
        panels = std::make_unique<OverlayPanels>(environment);
        coordinator =
            std::make_unique<CaptureCoordinator>(CaptureCollaborators{.capturer = *module.capturer,
                                                                      .pipeline = *module.pipeline,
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
                                                                      .quickAccess = *quickAccess,
                                                                      .askClaude = askClaude,
                                                                      .windowSystem = platform.windowSystem(),
                                                                      .wallpaper = nullptr,
                                                                      .makeSurface = {}});
    }

    void configure(bool quickAccess, bool background)
    {
        prefs.capture().setAfterShowQuickAccess(quickAccess);
        prefs.backgrounds().setAutoBackground(background ? AutoBackground::lastUsed : AutoBackground::none);
    }

    std::unique_ptr<OverlayPanels> panels;
    std::unique_ptr<CaptureCoordinator> coordinator;
    std::optional<Clock::time_point> fileWritten;
    QEventLoop *waiting = nullptr;
};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Times
{
    double file = -1, clipboard = -1, flight = -1, card = -1;
};

// One shortcut: from the request to the file, the clipboard and the card (each -1 when it never came).
Times shortcut(Agent &agent, Watcher &watcher)
{
    watcher.flightPainted.reset();
    watcher.cardPainted.reset();
    watcher.clipboardChanged.reset();
    agent.fileWritten.reset();
    const auto start = Clock::now();
    QEventLoop saving;
    agent.waiting = &saving;
    agent.coordinator->startCapture(CaptureRequest::of(CaptureRequest::Kind::fullscreen));
    QTimer::singleShot(10'000, &saving, &QEventLoop::quit);
    if (!agent.fileWritten)
        saving.exec();
    agent.waiting = nullptr;
    // The rest of the delivery: the clipboard and the card come after the file.
    for (int waited = 0;
         waited < 3000 && (!watcher.clipboardChanged ||
                           (agent.prefs.capture().afterShowQuickAccess() && !watcher.cardPainted));
         waited += 5)
        runFor(5);
    Times times{milliseconds(start, agent.fileWritten), milliseconds(start, watcher.clipboardChanged),
                milliseconds(start, watcher.flightPainted), milliseconds(start, watcher.cardPainted)};
    // Shortcuts come seconds apart: the flash has faded and the card has gone before the next one.
    runFor(CaptureFlash::fadeMs + 80);
    if (auto *controller = dynamic_cast<QuickAccessController *>(agent.quickAccess.get()))
        controller->dismissAll();
    runFor(400);
    return times;
}

// A desktop's worth of windows and pictures over the whole screen, so that the capture has what a user's
// has to encode rather than the empty server's black.
class Desktop final : public QWidget
{
public:
    explicit Desktop(const QRect &frame)
        : m_picture(ScreenCorpus::make(ScreenCorpus::Kind::desktop, frame.size()))
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
        setGeometry(frame);
    }
    bool painted = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).drawImage(0, 0, m_picture);
        painted = true;
    }

private:
    QImage m_picture;
};

void shortcutToFile(benchmark::State &state, bool desktop)
{
    const auto platform = X11Platform::create();
    const QList<DisplayInfo> displays = ScreenCatalog::displays();
    QTemporaryDir folder;
    if (!platform || displays.isEmpty() || !folder.isValid()) {
        state.SkipWithError("needs an X server (QT_QPA_PLATFORM=xcb)");
        return;
    }
    std::unique_ptr<Desktop> picture;
    if (desktop) {
        picture = std::make_unique<Desktop>(displays.first().frame.toRect());
        picture->show();
        for (int waited = 0; waited < 5000 && !picture->painted; waited += 10)
            runFor(10);
        // The server shows what the window drew once the paint's buffer has gone out.
        runFor(200);
    }
    Agent agent(*platform, folder.path());
    Watcher watcher;
    qApp->installEventFilter(&watcher);
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &watcher,
                     [&watcher] { watcher.clipboardChanged = Clock::now(); });
    std::vector<double> defaultFile, defaultClipboard, flight, card, plainFile, plainClipboard, cardOnlyFile;
    for (auto _ : state) {
        agent.configure(true, true);
        const Times withDefaults = shortcut(agent, watcher);
        agent.configure(false, false);
        const Times plain = shortcut(agent, watcher);
        // The card without the background: what Quick Access alone costs the file.
        agent.configure(true, false);
        const Times cardOnly = shortcut(agent, watcher);
        if (withDefaults.file < 0 || plain.file < 0 || cardOnly.file < 0) {
            state.SkipWithError("no file was written");
            return;
        }
        defaultFile.push_back(withDefaults.file);
        defaultClipboard.push_back(withDefaults.clipboard);
        flight.push_back(withDefaults.flight);
        card.push_back(withDefaults.card);
        plainFile.push_back(plain.file);
        plainClipboard.push_back(plain.clipboard);
        cardOnlyFile.push_back(cardOnly.file);
        state.SetIterationTime(withDefaults.file / 1000);
    }
    qApp->removeEventFilter(&watcher);
    const auto median = [](const std::vector<double> &values) { return BenchResults::median(values); };
    state.counters["default_file_ms"] = median(defaultFile);
    state.counters["plain_file_ms"] = median(plainFile);
    state.counters["file_ratio"] = median(defaultFile) / std::max(median(plainFile), 1e-9);
    state.counters["card_only_file_ms"] = median(cardOnlyFile);
    state.counters["card_only_file_ratio"] = median(cardOnlyFile) / std::max(median(plainFile), 1e-9);
    state.counters["default_clipboard_ms"] = median(defaultClipboard);
    state.counters["plain_clipboard_ms"] = median(plainClipboard);
    state.counters["flight_first_frame_ms"] = median(flight);
    state.counters["card_first_frame_ms"] = median(card);
    // What there was to encode: the mean size of the files written (an empty screen makes tiny ones).
    const QFileInfoList written = QDir(folder.path() + QStringLiteral("/Export")).entryInfoList(QDir::Files);
    qint64 bytes = 0;
    for (const QFileInfo &file : written)
        bytes += file.size();
    state.counters["mean_file_kB"] = written.isEmpty() ? 0 : double(bytes) / 1024 / double(written.size());
    const DisplayInfo display = displays.first();
    state.SetLabel(QStringLiteral("%1x%2")
                       .arg(display.frame.width() * display.scale)
                       .arg(display.frame.height() * display.scale)
                       .toStdString());
}
BENCHMARK_CAPTURE(shortcutToFile, empty, false)
    ->Name("capture/delivery/fullscreen")
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(shortcutToFile, desktop, true)
    ->Name("capture/delivery/fullscreen/desktop")
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace quillo

int main(int argc, char **argv)
{
    // The allocator as the agent sets it at start: large captures mapped on their own, arenas keeping
    // their ends, or the bench measures page faults a user never pays.
    quillo::FreedMemory::fixThresholds();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
