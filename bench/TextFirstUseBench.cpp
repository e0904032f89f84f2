// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The first Capture Text of a fresh agent, whose text engines' module (Tesseract, OpenCV, ZXing) is not
// loaded yet: the module and a page's engines load while the user selects (a second), then the 800x400 area
// is read; against a warm read of the same area in the same run. A program of its own that links none of
// the engines' libraries, so that its first read pays what the agent's does. One iteration: a process loads
// the module once.
#include "BenchMedian.h"
#include "text/TextEngine.h"
#include "text/TextEngineModule.h"
#include "text/TextRecognizer.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

namespace quillo {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Rows of 15 px settings labels, dark on light grey, as in a dialog.
QImage dialogText()
{
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(QColor(246, 246, 246));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    const QStringList words{QStringLiteral("General"),   QStringLiteral("Display"), QStringLiteral("Network"),
                            QStringLiteral("Shortcuts"), QStringLiteral("Capture"), QStringLiteral("Export")};
    for (int row = 0; row < 12; ++row)
        painter.drawText(20, 30 + row * 30,
                         words[row % words.size()] + u' ' + words[(row + 2) % words.size()]);
    return image;
}

double timedRead(const QImage &image)
{
    const auto start = Clock::now();
    return TextRecognizer::recognize(image, false, {}, true) ? msSince(start) : -1.0;
}

void firstUse(benchmark::State &state)
{
    const QImage image = dialogText();
    for (auto _ : state) {
        if (TextEngineModule::loaded()) {
            state.SkipWithError("the module was loaded before the first use");
            return;
        }
        double moduleMs = 0;
        double preparedMs = 0;
        // What the agent does as the selection begins: the module, then a page's engines.
        std::thread preparing([&] {
            const auto start = Clock::now();
            TextEngineModule::functions();
            moduleMs = msSince(start);
            TextEngine::prepare(TextRecognizer::engineOptions({}, false), TextEngine::parallelism());
            preparedMs = msSince(start);
        });
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double first = timedRead(image);
        preparing.join();
        std::vector<double> warm;
        for (int i = 0; i < 5; ++i)
            warm.push_back(timedRead(image));
        if (first < 0 || warm.front() < 0) {
            state.SkipWithError("recognition failed (no module or no language)");
            return;
        }
        state.SetIterationTime(first / 1000);
        state.counters["module_load_ms"] = moduleMs;
        state.counters["module_and_engines_ms"] = preparedMs;
        state.counters["first_ms"] = first;
        state.counters["warm_ms"] = median(warm);
        state.counters["ratio"] = first / std::max(median(warm), 1e-9);
        state.counters["within_1.5x"] = first <= 1.5 * median(warm) ? 1 : 0;
    }
}

BENCHMARK(firstUse)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillo

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
