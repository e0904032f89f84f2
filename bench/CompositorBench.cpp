// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The recording compositor on one core: a frame with the zoom at its full 1.8x, the webcam bubble and the
// keystroke pill, against the bare copy of the same frame into a buffer (what a frame costs without
// overlays) in the same run; whole frames and, as the writer takes them, bands of rows. The target: 1080p
// within 4 ms a frame, 4K within 12 ms.
#include "recording/BilinearCrop.h"
#include "recording/KeystrokePill.h"
#include "recording/OverlayCompositor.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace quillo {
namespace {

QImage screenOf(QSize size)
{
    QImage screen(size, QImage::Format_RGB32);
    QPainter painter(&screen);
    painter.fillRect(screen.rect(), QColor(236, 236, 240));
    for (int y = 0; y < size.height(); y += 24)
        painter.fillRect(40, y, size.width() / 2, 12, QColor(30, 30, 30));
    return screen;
}

QSize sizeOf(const benchmark::State &state)
{
    return state.range(0) == 1080 ? QSize(1920, 1080) : QSize(3840, 2160);
}

void copyOnly(benchmark::State &state)
{
    const QImage screen = screenOf(sizeOf(state));
    QImage target(screen.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        BilinearCrop::draw(screen, QRectF(screen.rect()), target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

// Every overlay on, settled at the full zoom; each frame made by render (whole) or, as the writer takes
// it, in bands of rows (each band only looked at).
void allOverlays(benchmark::State &state, bool inRows)
{
    const QSize size = sizeOf(state);
    const double scale = size.height() / 1080.0;
    const QImage screen = screenOf(size);
    OverlayCompositor compositor(size, scale, QPointF());
    QImage camera(1280, 720, QImage::Format_RGB32);
    camera.fill(QColor(90, 140, 200));
    compositor.setAutoZoom(true);
    compositor.setCamera(camera);
    compositor.setBubble(QRectF(48 * scale, size.height() - 268 * scale, 220 * scale, 220 * scale));
    double now = 100;
    compositor.setPill(KeystrokePill::render(QStringLiteral("Ctrl+Shift+S"), scale), now);
    compositor.prepare(size);
    // Settled at the full zoom before timing.
    for (int i = 0; i < 300; ++i) {
        compositor.setActivity(QPointF(size.width() * 0.3, size.height() * 0.4), now);
        compositor.render(screen, now += 1.0 / 60, size);
    }
    const FrameCompositor::RowSink look = [](int, const QImage &rows) {
        benchmark::DoNotOptimize(rows.constBits());
    };
    for (auto _ : state) {
        compositor.setActivity(QPointF(size.width() * 0.3, size.height() * 0.4), now);
        compositor.setPill(compositor.pill(), now);
        if (inRows)
            benchmark::DoNotOptimize(compositor.renderRows(screen, now += 1.0 / 60, size, look));
        else
            benchmark::DoNotOptimize(compositor.render(screen, now += 1.0 / 60, size).constBits());
    }
    state.counters["zoom"] = compositor.zoom().scale;
}

BENCHMARK(copyOnly)->Name("compositor/copy")->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(allOverlays, whole, false)
    ->Name("compositor/overlays")
    ->Arg(1080)
    ->Arg(2160)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(allOverlays, rows, true)
    ->Name("compositor/overlays_rows")
    ->Arg(1080)
    ->Arg(2160)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillo

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
