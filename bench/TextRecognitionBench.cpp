// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Text recognition of interface text: ours (bands read in parallel, put back in reading order) against a
// plain single-threaded call of the same engine over the same image, alternating in one loop. Both engines
// are loaded before timing starts. wrong_chars and plain_wrong_chars count the characters of the words that
// were drawn and not read, or read and not drawn (line breaks and order aside): speed must not cost
// recognition.
#include "BenchMedian.h"
#include "PeakMemory.h"
#include "text/TextEngine.h"
#include "text/TextEngineModule.h"
#include "text/TextRecognizer.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>

#include <benchmark/benchmark.h>
#include <tesseract/baseapi.h>

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace quillo {
namespace {

enum class Theme { light, dark };

struct Page
{
    QImage image;
    QString text; // every word drawn
};

// Dialog-like text: rows of settings labels in two columns, 15 px DejaVu Sans, dark on light grey (or the
// other way round).
Page interfaceText(QSize size, Theme theme)
{
    const bool dark = theme == Theme::dark;
    static const char *const words[] = {"General", "Display", "Sound",  "Network", "Keyboard", "Shortcuts",
                                        "Capture", "Preview", "Window", "Apply",   "Cancel",   "Export",
                                        "Folder",  "History", "Format", "Quality", "Retina",   "Clipboard"};
    Page page;
    QImage &image = page.image;
    image = QImage(size, QImage::Format_RGB32);
    image.fill(dark ? QColor(40, 40, 44) : QColor(246, 246, 246));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(dark ? QColor(220, 220, 220) : QColor(30, 30, 30));
    int line = 0;
    for (int y = 30; y < size.height() - 8; y += 30, ++line) {
        for (int column = 0; column * 420 + 20 < size.width() - 300; ++column) {
            QStringList text;
            for (int i = 0; i < 4; ++i)
                text << QString::fromLatin1(words[(line * 5 + column * 7 + i * 3) % std::size(words)]);
            painter.drawText(20 + column * 420, y, text.join(u' '));
            page.text += text.join(u' ') + u'\n';
        }
    }
    return page;
}

struct PlainEngine
{
    PlainEngine()
    {
        if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) == 0) {
            api.SetPageSegMode(tesseract::PSM_AUTO);
            api.SetVariable("user_defined_dpi", "144");
            ready = true;
        }
    }
    ~PlainEngine() { api.End(); }

    QString read(const QImage &grey)
    {
        api.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
        std::unique_ptr<char[]> text(api.GetUTF8Text());
        api.Clear();
        return text ? QString::fromUtf8(text.get()) : QString();
    }

    tesseract::TessBaseAPI api;
    bool ready = false;
};

// The characters of the words in one text and not in the other, each word counted as often as it occurs.
qsizetype differingChars(const QString &a, const QString &b)
{
    QMap<QString, int> words;
    const auto tally = [&words](const QString &text, int sign) {
        for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            words[word] += sign;
    };
    tally(a, 1);
    tally(b, -1);
    qsizetype chars = 0;
    for (auto it = words.cbegin(); it != words.cend(); ++it)
        chars += std::abs(it.value()) * it.key().size();
    return chars;
}

void recognition(benchmark::State &state, QSize size, Theme theme)
{
    const Page page = interfaceText(size, theme);
    const QImage &image = page.image;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // Single-threaded: no OpenMP team inside the engine either.
    omp_set_max_active_levels(0);
    static PlainEngine plain;
    if (!plain.ready) {
        state.SkipWithError("no English text engine");
        return;
    }
    TextEngine::prepare(TextRecognizer::engineOptions({}, false), TextEngine::parallelism());
    std::vector<double> ours;
    std::vector<double> single;
    qsizetype lines = 0;
    qsizetype wrong = 0;
    qsizetype plainWrong = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::optional<TextRecognizer::Result> result =
            TextRecognizer::recognize(image, false, {}, true);
        const auto middle = std::chrono::steady_clock::now();
        const QString plainText = plain.read(grey);
        const auto end = std::chrono::steady_clock::now();
        if (!result) {
            state.SkipWithError("recognition failed");
            return;
        }
        lines = result->lines.size();
        wrong = differingChars(result->text, page.text);
        plainWrong = differingChars(plainText, page.text);
        ours.push_back(std::chrono::duration<double, std::milli>(middle - start).count());
        single.push_back(std::chrono::duration<double, std::milli>(end - middle).count());
        state.SetIterationTime(ours.back() / 1000);
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["plain_ms"] = median(single);
    state.counters["speedup"] = median(single) / std::max(median(ours), 1e-9);
    state.counters["lines"] = double(lines);
    state.counters["wrong_chars"] = double(wrong);
    state.counters["plain_wrong_chars"] = double(plainWrong);
}

// The first Capture Text after the agent has idled for a minute or more (every reading engine ended by the
// sweep and the engines' library pages given back, the module still loaded): read a second after the
// selection began (the agent loads a page's engines then), and read at once, against the same read with the
// engines loaded, alternating in one loop.
void afterIdle(benchmark::State &state)
{
    const QImage image = interfaceText(QSize(800, 400), Theme::light).image;
    const TextEngine::Options options = TextRecognizer::engineOptions({}, false);
    const auto idle = [] {
        TextEngine::sweep(0, 0, {});
        TextEngineModule::pageOutUnused();
    };
    const auto timed = [&] {
        const auto start = std::chrono::steady_clock::now();
        const bool read = TextRecognizer::recognize(image, false, {}, true).has_value();
        return read ? std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                          .count()
                    : -1.0;
    };
    const auto selected = [&] {
        std::thread preparing([&] { TextEngine::prepare(options, TextEngine::parallelism()); });
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double read = timed();
        preparing.join();
        return read;
    };
    std::vector<double> first;
    std::vector<double> selecting;
    std::vector<double> warm;
    for (auto _ : state) {
        idle();
        first.push_back(timed());
        // The agent loads a page's engines as the Capture Text selection begins; a quick drag takes a second.
        idle();
        selecting.push_back(selected());
        warm.push_back(timed());
        if (first.back() < 0 || selecting.back() < 0 || warm.back() < 0) {
            state.SkipWithError("recognition failed");
            return;
        }
        state.SetIterationTime(selecting.back() / 1000);
    }
    state.counters["after_idle_ms"] = median(first);
    state.counters["after_idle_selecting_ms"] = median(selecting);
    state.counters["warm_ms"] = median(warm);
    state.counters["ratio"] = median(first) / std::max(median(warm), 1e-9);
    state.counters["selecting_ratio"] = median(selecting) / std::max(median(warm), 1e-9);
    state.counters["within_1.5x"] = median(selecting) <= 1.5 * median(warm) ? 1 : 0;
}

// What each loaded engine of the default languages holds: resident memory with every engine a page is
// read with against one.
void engineMemory(benchmark::State &state)
{
    const TextEngine::Options options = TextRecognizer::engineOptions({}, false);
    const QImage image = interfaceText(QSize(1920, 1080), Theme::light).image;
    double perEngine = 0;
    double all = 0;
    for (auto _ : state) {
        TextEngine::sweep(0, 0, {{options, 1}});
        PeakMemory::reset();
        const qint64 one = PeakMemory::residentBytes();
        TextEngine::prepare(options, TextEngine::parallelism());
        TextRecognizer::recognize(image, false, {}, true);
        PeakMemory::reset();
        const qint64 loaded = PeakMemory::residentBytes();
        const int engines = TextEngine::idleEngines(options);
        all = double(loaded - one) / (1 << 20);
        perEngine = engines > 1 ? all / (engines - 1) : 0;
    }
    state.counters["engines"] = TextEngine::parallelism();
    state.counters["extra_engines_MiB"] = all;
    state.counters["per_engine_MiB"] = perEngine;
}

BENCHMARK(afterIdle)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(engineMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(recognition, region_800x400, QSize(800, 400), Theme::light)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(recognition, region_800x400_dark, QSize(800, 400), Theme::dark)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(recognition, screen_1920x1080, QSize(1920, 1080), Theme::light)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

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
