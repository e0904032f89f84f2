// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// One scan of a capture for secrets, faces and codes (ImageScan) against each of them looking on its own
// (SecretDetector::detect and detectFaces side by side, as redaction ran them, then BarcodeReader::read, as
// Capture Text reads codes), alternating in one loop over the same desktop: a wallpaper with windows and a
// photo, a dark terminal with keys, a face and a QR code. Also the whole of automatic redaction (the scan and
// the mosaic), with and without faces, against the goal of 400 ms at 1080p and 1.2 s at 4K, and what loading
// the face model costs (kept between captures now). All engines are loaded before timing.
#include "BenchMedian.h"
#include "ScreenCorpus.h"
#include "text/TextFixtures.h"

#include "text/BarcodeReader.h"
#include "text/ImageScan.h"
#include "text/Redaction.h"
#include "text/SecretDetector.h"
#include "text/TextEngine.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace quillo {
namespace {

const SecretDetector::Categories everyCategory = SecretDetector::Categories::fromInt(63);

// The corpus desktop with a terminal window of secrets, a face in the photo viewer's place and a QR code.
QImage desktop(QSize size)
{
    QImage image =
        ScreenCorpus::make(ScreenCorpus::Kind::desktop, size).convertToFormat(QImage::Format_RGB32);
    const double scale = size.height() / 1080.0;
    QPainter painter(&image);
    const QRect terminal(int(120 * scale), int(620 * scale), int(760 * scale), int(300 * scale));
    painter.fillRect(terminal, QColor(30, 30, 30));
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(int(13 * scale));
    painter.setFont(font);
    painter.setPen(QColor(220, 220, 220));
    const QStringList lines{QStringLiteral("$ cat .env"),
                            QStringLiteral("AWS_ACCESS_KEY_ID=AKIAIOSFODNN7EXAMPLE"),
                            QStringLiteral("OPENAI_API_KEY=sk-proj-4fQx9TbR2mLk8WcVn3YpZs7HdJ1eGuA6"),
                            QStringLiteral("GITHUB_TOKEN=ghp_R7mQ2xKv9LpW4sTn8YbZ3cHd6FjGu1AeN5oI"),
                            QStringLiteral("DB_PASSWORD=Tr0ub4dor-horse-staple"),
                            QStringLiteral("ADMIN_EMAIL=ops.team@example.com"),
                            QStringLiteral("user@host:~/app$ ")};
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(terminal.left() + int(10 * scale), terminal.top() + int((24 + 19 * i) * scale),
                         lines[i]);
    test::drawFace(painter, QPointF(1300 * scale, 150 * scale), 160 * scale);
    painter.end();
    return test::drawCode(image, ZXing::BarcodeFormat::QRCode, QStringLiteral("https://example.com/docs"),
                          QRect(int(1500 * scale), int(700 * scale), int(200 * scale), int(200 * scale)));
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Found
{
    QList<SecretDetector::Match> secrets;
    QList<QRectF> faces;
    QList<BarcodeReader::Code> codes;

    bool operator==(const Found &other) const
    {
        const auto sameCodes = [](const QList<BarcodeReader::Code> &a, const QList<BarcodeReader::Code> &b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto &x, const auto &y) {
                return x.payload == y.payload && x.isMatrix == y.isMatrix;
            });
        };
        return secrets == other.secrets && faces == other.faces && sameCodes(codes, other.codes);
    }
};

Found separately(const QImage &image)
{
    Found found;
    std::thread faces([&] { found.faces = SecretDetector::detectFaces(image); });
    found.secrets = SecretDetector::detect(image, everyCategory);
    faces.join();
    found.codes = BarcodeReader::read(image);
    return found;
}

Found shared(const QImage &image)
{
    ImageScan::Request request;
    request.text = SecretDetector::engineOptions();
    request.faces = true;
    request.codes = true;
    const ImageScan::Findings findings = ImageScan::run(image, request);
    return {findings.lines ? SecretDetector::matchLines(*findings.lines, everyCategory)
                           : QList<SecretDetector::Match>(),
            findings.faces, findings.codes};
}

void warmUp(const QImage &image)
{
    TextEngine::prepare(SecretDetector::engineOptions(), TextEngine::parallelism());
    shared(image);
}

void scan(benchmark::State &state, QSize size)
{
    const QImage image = desktop(size);
    warmUp(image);
    std::vector<double> ours, apart, text, faces, codes;
    bool same = true;
    qsizetype secrets = 0, faceCount = 0, codeCount = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const Found one = shared(image);
        ours.push_back(msSince(start));
        start = std::chrono::steady_clock::now();
        const Found each = separately(image);
        apart.push_back(msSince(start));
        same = same && one == each;
        secrets = one.secrets.size();
        faceCount = one.faces.size();
        codeCount = one.codes.size();
        // Each finder alone, for where the time goes.
        start = std::chrono::steady_clock::now();
        SecretDetector::detect(image, everyCategory);
        text.push_back(msSince(start));
        start = std::chrono::steady_clock::now();
        SecretDetector::detectFaces(image);
        faces.push_back(msSince(start));
        start = std::chrono::steady_clock::now();
        BarcodeReader::read(image);
        codes.push_back(msSince(start));
        state.SetIterationTime(ours.back() / 1000);
    }
    state.counters["shared_ms"] = median(ours);
    state.counters["separate_ms"] = median(apart);
    state.counters["x_separate"] = median(apart) / std::max(median(ours), 1e-9);
    state.counters["secrets_alone_ms"] = median(text);
    state.counters["faces_alone_ms"] = median(faces);
    state.counters["codes_alone_ms"] = median(codes);
    state.counters["same_findings"] = same ? 1 : 0;
    state.counters["secrets"] = double(secrets);
    state.counters["faces"] = double(faceCount);
    state.counters["codes"] = double(codeCount);
}

QStringList kindsOf(const QList<SecretDetector::Match> &matches)
{
    QStringList kinds;
    for (const SecretDetector::Match &match : matches)
        kinds << match.kind;
    kinds.sort();
    return kinds;
}

// Automatic redaction as a capture gets it: regions found, then the mosaic, on the worker; alternating with
// the same over the whole page.
void redaction(benchmark::State &state, QSize size, bool withFaces)
{
    const QImage image = desktop(size);
    warmUp(image);
    const Redaction::Settings settings{SecretDetector::Categories::fromInt(43), withFaces};
    // The text read over the whole page in bands, as before the page was read by its text regions: the
    // baseline of the same run.
    TextEngine::Options wholePage = SecretDetector::engineOptions();
    wholePage.textRegions = false;
    std::vector<double> times, wholeTimes;
    QStringList kinds, wholeKinds;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const QList<SecretDetector::Match> found = Redaction::regionsIn(image, settings);
        const std::optional<QImage> redacted = Redaction::pixelateMatches(found, image);
        times.push_back(msSince(start));
        benchmark::DoNotOptimize(redacted);
        kinds = kindsOf(found);
        start = std::chrono::steady_clock::now();
        const QList<SecretDetector::Match> whole = Redaction::regionsIn(image, settings, wholePage);
        const std::optional<QImage> wholeRedacted = Redaction::pixelateMatches(whole, image);
        wholeTimes.push_back(msSince(start));
        benchmark::DoNotOptimize(wholeRedacted);
        wholeKinds = kindsOf(whole);
        state.SetIterationTime(times.back() / 1000);
    }
    state.counters["redaction_ms"] = median(times);
    state.counters["goal_ms"] = size.height() > 1080 ? 1200 : 400;
    state.counters["whole_page_ms"] = median(wholeTimes);
    state.counters["x_whole_page"] = median(wholeTimes) / std::max(median(times), 1e-9);
    state.counters["regions"] = double(kinds.size());
    state.counters["whole_page_regions"] = double(wholeKinds.size());
    state.SetLabel(
        (kinds.join(u',') + QStringLiteral(" | whole page: ") + wholeKinds.join(u',')).toStdString());
}

// Loading the face model, which every capture with face redaction paid before one was kept.
void faceModelLoad(benchmark::State &state)
{
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        cv::CascadeClassifier cascade;
        const bool loaded =
            cascade.load("/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml");
        times.push_back(msSince(start));
        if (!loaded) {
            state.SkipWithError("no face model");
            return;
        }
        state.SetIterationTime(times.back() / 1000);
    }
    state.counters["load_ms"] = median(times);
}

BENCHMARK(faceModelLoad)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scan, 1920x1080, QSize(1920, 1080))
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scan, 3840x2160, QSize(3840, 2160))
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(redaction, secrets_1920x1080, QSize(1920, 1080), false)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(redaction, secrets_faces_1920x1080, QSize(1920, 1080), true)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(redaction, secrets_3840x2160, QSize(3840, 2160), false)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(redaction, secrets_faces_3840x2160, QSize(3840, 2160), true)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillo

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
