// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine's own settings, and less blank reaching it, would save of the reading a redacted capture
// makes of a terminal screen full of small text: one engine set up as the secret detection's (no word
// lists, one block, no inverted retry) reads the screen with a setting changed, alternating in one loop with
// the same engine as the detection has it. x_default is the processor time against the default's, same_text
// whether the text read is the default's to the character, long_words how many of the drawn words of eight
// characters or more (keys, tokens, addresses: what the detection needs whole) were read exactly (against
// default_long_words). Two pictures stand for reading less: compacted_blanks, the screen with every run of
// three or more blanks drawn as two (the most a trimming of blank runs inside lines could save), and
// narrowed_90, the screen 0.9 times as wide (the engine's work per line follows the line's width at its
// fixed height).
#include "BenchMedian.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <benchmark/benchmark.h>
#include <tesseract/baseapi.h>

#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quillo {
namespace {

// Settings given by name and value; those marked atLoad can only be given while the engine loads.
struct Setting
{
    std::string name;
    std::string value;
    bool atLoad = false;
};

enum class Picture { asDrawn, compactedBlanks, narrowed };

// A random token of count letters and digits, the same for a seed.
QString token(quint32 &seed, int count)
{
    static const QLatin1StringView alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString text;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        text += alphabet.at((seed >> 16) % alphabet.size());
    }
    return text;
}

// A terminal's process table and shell session with keys and tokens, 62 lines of 13 px DejaVu Sans Mono.
QStringList terminalLines()
{
    QStringList lines;
    quint32 seed = 7;
    for (int i = 0; lines.size() < 62; ++i) {
        lines << QStringLiteral("user      %1  0.%2  1.%3 %4  %5 pts/%6    S+   09:%7   0:0%8 "
                                "/usr/bin/python3 -m worker --queue jobs-%9")
                     .arg(4100 + 37 * i, 6)
                     .arg(i % 10)
                     .arg((i * 3) % 10)
                     .arg(210000 + 977 * i, 7)
                     .arg(38000 + 311 * i, 6)
                     .arg(i % 4)
                     .arg(i % 60, 2, 10, QChar(u'0'))
                     .arg(i % 7)
                     .arg(i);
        if (i % 3 == 1) {
            lines << QStringLiteral("user@host:~/app$ cat .env")
                  << QStringLiteral("GITHUB_TOKEN=ghp_") + token(seed, 36)
                  << QStringLiteral("09:12:%1 charge ok card 4916 3385 0608 2832 for lee.park%1@example.org")
                         .arg(i % 60, 2, 10, QChar(u'0'))
                  << QStringLiteral("curl https://deploy:%1@db.example.com/v1  slack xoxb-%2")
                         .arg(token(seed, 14), token(seed, 30));
        }
    }
    lines.resize(62);
    return lines;
}

// The screen light on dark, turned dark on light as the detection reads text regions.
QImage terminalScreen(const QStringList &lines, Picture picture)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(30, 30, 30));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(QColor(208, 208, 208));
    static const QRegularExpression wideBlank(QStringLiteral(" {3,}"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (picture == Picture::compactedBlanks)
            line.replace(wideBlank, QStringLiteral("  "));
        painter.drawText(8, 14 + 17 * int(i), line);
    }
    painter.end();
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    grey.invertPixels();
    if (picture == Picture::narrowed)
        grey = grey.scaled(grey.width() * 9 / 10, grey.height(), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
    return grey;
}

// How many of the drawn words of eight characters or more are among the words read.
int longWordsRead(const QStringList &lines, const QString &read)
{
    const QStringList readWords = read.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    int count = 0;
    for (const QString &line : lines) {
        for (const QString &word : line.split(u' ', Qt::SkipEmptyParts))
            count += word.size() >= 8 && readWords.contains(word) ? 1 : 0;
    }
    return count;
}

struct Engine
{
    explicit Engine(const std::vector<Setting> &settings)
    {
        std::vector<std::string> names{"load_system_dawg", "load_freq_dawg"};
        std::vector<std::string> values{"0", "0"};
        for (const Setting &setting : settings) {
            if (setting.atLoad) {
                names.push_back(setting.name);
                values.push_back(setting.value);
            }
        }
        if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0)
            return;
        api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
        api.SetVariable("user_defined_dpi", "144");
        api.SetVariable("debug_file", "/dev/null");
        api.SetVariable("tessedit_do_invert", "0");
        ready = true;
        for (const Setting &setting : settings) {
            if (!setting.atLoad)
                ready = ready && api.SetVariable(setting.name.c_str(), setting.value.c_str());
        }
    }
    ~Engine() { api.End(); }

    // The text read and the processor time it took, in ms.
    std::pair<QString, double> read(const QImage &grey)
    {
        const std::clock_t start = std::clock();
        api.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
        std::unique_ptr<char[]> text(api.GetUTF8Text());
        api.Clear();
        const double ms = 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC;
        return {text ? QString::fromUtf8(text.get()) : QString(), ms};
    }

    tesseract::TessBaseAPI api;
    bool ready = false;
};

void engineSetting(benchmark::State &state, std::vector<Setting> settings, Picture picture)
{
    const QStringList lines = terminalLines();
    const QImage screen = terminalScreen(lines, Picture::asDrawn);
    const QImage changedScreen = terminalScreen(lines, picture);
    Engine standard({});
    Engine changed(settings);
    if (!standard.ready || !changed.ready) {
        state.SkipWithError("the engine or the setting is not available");
        return;
    }
    std::vector<double> times, defaultTimes;
    bool same = true;
    int longWords = 0, defaultLongWords = 0;
    for (auto _ : state) {
        const auto [text, ms] = changed.read(changedScreen);
        const auto [defaultText, defaultMs] = standard.read(screen);
        times.push_back(ms);
        defaultTimes.push_back(defaultMs);
        same = same && text == defaultText;
        longWords = longWordsRead(lines, text);
        defaultLongWords = longWordsRead(lines, defaultText);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["drawn_long_words"] = longWordsRead(lines, lines.join(u' '));
    state.counters["long_words"] = longWords;
    state.counters["default_long_words"] = defaultLongWords;
    state.counters["cpu_ms"] = median(times);
    state.counters["default_cpu_ms"] = median(defaultTimes);
    state.counters["x_default"] = median(times) / std::max(median(defaultTimes), 1e-9);
    state.counters["same_text"] = same ? 1 : 0;
}

void registerSettings()
{
    const std::vector<std::pair<std::string, std::vector<Setting>>> variants{
        {"default", {}},
        {"dotproduct_generic", {{"dotproduct", "generic", true}}},
        {"dotproduct_sse", {{"dotproduct", "sse", true}}},
        {"dotproduct_avx2", {{"dotproduct", "avx2", true}}},
        {"dotproduct_avx512", {{"dotproduct", "avx512", true}}},
        {"dotproduct_fma", {{"dotproduct", "fma", true}}},
        {"no_punctuation_number_dawgs", {{"load_punc_dawg", "0", true}, {"load_number_dawg", "0", true}}},
        {"no_fuzzy_spaces", {{"tessedit_fix_fuzzy_spaces", "0"}}},
    };
    for (const auto &[name, settings] : variants) {
        benchmark::RegisterBenchmark(("engineSetting/" + name).c_str(), engineSetting, settings,
                                     Picture::asDrawn)
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    }
    for (const auto &[name, picture] : {std::pair{"compacted_blanks", Picture::compactedBlanks},
                                        std::pair{"narrowed_90", Picture::narrowed}}) {
        benchmark::RegisterBenchmark((std::string("engineSetting/") + name).c_str(), engineSetting,
                                     std::vector<Setting>{}, picture)
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace
} // namespace quillo

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    quillo::registerSettings();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
