// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The selection overlay on a large display, against a plain full-screen window in the same run:
//   overlay/first_paint     a session's start (a shortcut reaching the resident agent) to the overlay's first
//                           painted frame; baseline: showing and painting one full-screen image
//   overlay/pointer_repaint a pointer move over an open overlay to its repainted frame; baseline: a full
//                           repaint of the same window, measured after the moves
// plus open_MiB, the resident memory an open overlay adds, and median_ms (the time column is the mean,
// which the very first session weighs on). Needs an X server at the size to measure:
//   Xvfb :95 -screen 0 3840x2160x24 & DISPLAY=:95 QT_QPA_PLATFORM=xcb build/bench/quillo_bench
//       --benchmark_filter=overlay
#include "BenchMedian.h"
#include "PeakMemory.h"
#include "QuietShell.h"
#include "capture/Capturer.h"
#include "capture/ScreenCatalog.h"
#include "capture/ScreenDisplayCatalog.h"
#include "core/DefaultsStore.h"
#include "core/Preferences.h"
#include "overlay/OverlaySession.h"
#include "overlay/OverlaySurface.h"
#include "overlay/OverlaySurfaceFactory.h"
#include "overlay/OverlayView.h"
#include "platform/x11/X11Platform.h"
#include "ui/TouchInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace quillo {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int fullRepaints = 30;
constexpr int settleMs = 500;
constexpr int betweenSessionsMs = 100;

// Notes when a widget has painted: the filter sees the paint event, the paint is done once the event returns.
// Without a target it is installed on the application and notes the first paint of any overlay view (a
// session may paint its first frame before start returns).
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QObject *target = nullptr) : m_target(target) {}
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint &&
            (m_target ? watched == m_target : qobject_cast<OverlayView *>(watched) != nullptr))
            painted = true;
        return false;
    }

private:
    QObject *m_target;
};

// Runs the event loop until the watched widget has painted and the server has the frame; false after ten
// seconds without a paint.
bool untilPainted(PaintWatch &watch)
{
    QElapsedTimer waited;
    waited.start();
    while (!watch.painted) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (waited.elapsed() > 10000)
            return false;
    }
    QGuiApplication::sync();
    return true;
}

// Lets the agent and the server go idle: a shortcut comes long after the last session, when the server no
// longer repaints what the last full-screen window left.
void settle(int ms)
{
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QGuiApplication::sync();
    }
}

// The least a full-screen window can do: one prepared image, painted whole.
class PlainWindow : public QWidget
{
public:
    explicit PlainWindow(const DisplayInfo &display)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint),
          m_image(display.frame.size().toSize() * display.scale, QImage::Format_RGB32)
    {
        m_image.fill(QColor(40, 60, 90));
        m_image.setDevicePixelRatio(display.scale);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(display.frame.toAlignedRect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), m_image);
    }

private:
    QImage m_image;
};

struct Setup
{
    Setup() : store(dir.filePath(QStringLiteral("settings.json"))), prefs(store)
    {
        platform = X11Platform::create();
        displays = ScreenCatalog::displays();
        if (!platform)
            return;
        capturer =
            std::make_unique<Capturer>(platform->screenGrabber(), platform->windowList(), &prefs.capture());
        catalog = std::make_unique<ScreenDisplayCatalog>(&platform->windowSystem(), &platform->windowList(),
                                                         X11Platform::capabilities());
        // The resident agent keeps its overlay windows ready, as the composition root does.
        factory.emplace(prefs, touch, &platform->screenGrabber(), platform->windowSystem(),
                        X11Platform::capabilities());
        factory->prepare(displays, prefs.overlay().freezeScreen());
        // A shortcut reaches an agent that has settled: its kept windows are mapped and painted.
        settle(settleMs);
    }
    bool ok() const { return platform && !displays.isEmpty(); }

    std::unique_ptr<OverlaySession> session()
    {
        OverlaySession::Environment env;
        env.capturer = capturer.get();
        env.prefs = &prefs;
        env.displays = catalog.get();
        env.shell = &shell;
        env.makeSurface = *factory;
        auto made = std::make_unique<OverlaySession>(env, true);
        made->onFinish = [](const OverlayOutcome &) {};
        return made;
    }

    QTemporaryDir dir;
    DefaultsStore store;
    Preferences prefs;
    TouchInput touch;
    std::unique_ptr<X11Platform> platform;
    std::unique_ptr<Capturer> capturer;
    std::unique_ptr<ScreenDisplayCatalog> catalog;
    QuietShell shell;
    QList<DisplayInfo> displays;
    std::optional<OverlaySurfaceFactory> factory;
};

QString sizeLabel(const DisplayInfo &display)
{
    const QSize pixels = (display.frame.size() * display.scale).toSize();
    return QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height());
}

void firstPaint(benchmark::State &state)
{
    Setup setup;
    if (!setup.ok()) {
        state.SkipWithError("needs an X server (QT_QPA_PLATFORM=xcb)");
        return;
    }
    std::vector<double> overlay, plain;
    qint64 added = 0;
    for (auto _ : state) {
        settle(betweenSessionsMs);
        const qint64 before = PeakMemory::residentBytes();
        PaintWatch watch;
        qApp->installEventFilter(&watch);
        const auto start = Clock::now();
        auto session = setup.session();
        session->start(OverlayModel::Mode::area, false);
        const bool painted = untilPainted(watch);
        qApp->removeEventFilter(&watch);
        if (!session->views().value(0) || !painted) {
            state.SkipWithError("the overlay never painted");
            return;
        }
        overlay.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        added = std::max(added, PeakMemory::residentBytes() - before);
        state.SetIterationTime(overlay.back());
        session->finish(OverlayOutcome::cancelled());
        session.reset();
        QCoreApplication::processEvents();

        const auto baselineStart = Clock::now();
        PlainWindow window(setup.displays.first());
        PaintWatch plainWatch(&window);
        window.installEventFilter(&plainWatch);
        window.show();
        if (!untilPainted(plainWatch)) {
            state.SkipWithError("the plain window never painted");
            return;
        }
        plain.push_back(std::chrono::duration<double>(Clock::now() - baselineStart).count());
    }
    state.counters["median_ms"] = median(overlay) * 1000;
    state.counters["plain_ms"] = median(plain) * 1000;
    state.counters["ratio"] = median(overlay) / std::max(median(plain), 1e-9);
    state.counters["open_MiB"] = double(added) / (1024 * 1024);
    state.SetLabel(sizeLabel(setup.displays.first()).toStdString());
}

void pointerRepaint(benchmark::State &state)
{
    Setup setup;
    if (!setup.ok()) {
        state.SkipWithError("needs an X server (QT_QPA_PLATFORM=xcb)");
        return;
    }
    auto session = setup.session();
    session->start(OverlayModel::Mode::area, false);
    OverlayView *view = session->views().value(0);
    // The still arrives in the first turns of the loop; measure with the loupe showing it.
    QElapsedTimer waited;
    waited.start();
    while (view && !session->still(setup.displays.first().id) && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!view || !session->still(setup.displays.first().id)) {
        state.SkipWithError("no overlay with a still");
        return;
    }
    PaintWatch watch(view);
    view->installEventFilter(&watch);
    QWidget *window = view->window();
    const QPointF origin = setup.displays.first().frame.topLeft();
    std::vector<double> moves, full;
    int step = 0;
    for (auto _ : state) {
        const QPointF global = origin + QPointF(600 + (step % 400), 500 + (step % 300));
        ++step;
        QMouseEvent move(QEvent::MouseMove, window->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        watch.painted = false;
        const auto start = Clock::now();
        QCoreApplication::sendEvent(window, &move);
        if (!untilPainted(watch)) {
            state.SkipWithError("the move never repainted");
            return;
        }
        moves.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        state.SetIterationTime(moves.back());
    }
    // The baseline after the moves, not between them: a full repaint between two moves would push the
    // still out of the caches and slow the next move down.
    for (int i = 0; i < fullRepaints; ++i) {
        watch.painted = false;
        const auto fullStart = Clock::now();
        view->update();
        if (!untilPainted(watch)) {
            state.SkipWithError("the full repaint never came");
            return;
        }
        full.push_back(std::chrono::duration<double>(Clock::now() - fullStart).count());
    }
    state.counters["median_ms"] = median(moves) * 1000;
    state.counters["full_repaint_ms"] = median(full) * 1000;
    state.counters["ratio"] = median(moves) / std::max(median(full), 1e-9);
    state.SetLabel(sizeLabel(setup.displays.first()).toStdString());
    session->finish(OverlayOutcome::cancelled());
}

const bool registered = [] {
    benchmark::RegisterBenchmark("overlay/first_paint", firstPaint)
        ->UseManualTime()
        ->Iterations(15)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("overlay/pointer_repaint", pointerRepaint)
        ->UseManualTime()
        ->Iterations(200)
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

} // namespace quillo
