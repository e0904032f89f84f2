// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Text recognition of interface text: ours (bands read in parallel, put back in reading order) against a
// plain single-threaded call of the same engine over the same image, alternating in one loop. Both engines
// are loaded before timing starts. wrong_chars and plain_wrong_chars count the characters of the words that
// were drawn and not read, or read and not drawn (line breaks and order aside): speed must not cost
// recognition.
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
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
    TextRecognizer::warmUp();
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
