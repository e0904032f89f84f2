// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// One scan of a capture for secrets, faces and codes (ImageScan) against each of them looking on its own
// (SecretDetector::detect and detectFaces side by side, as redaction ran them, then BarcodeReader::read, as
// Capture Text reads codes), alternating in one loop over the same desktop: a wallpaper with windows and a
// photo, a dark terminal with keys, a face and a QR code. Also the whole of automatic redaction (the scan and
// the mosaic), with and without faces, against the goal of 400 ms at 1080p and 1.2 s at 4K, a capture of a
// full-screen terminal written to a file with redaction on against the same file written without it, and
// what loading the face model costs (kept between captures now). All engines are loaded before timing.
#include "BenchMedian.h"
#include "ScreenCorpus.h"
#include "text/TextFixtures.h"

#include "imaging/PngEncoder.h"
#include "text/BarcodeReader.h"
#include "text/ImageScan.h"
#include "text/Redaction.h"
#include "text/SecretDetector.h"
#include "text/TextEngine.h"
#include "text/TextEngineKeeper.h"

#include <QApplication>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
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

// A dark terminal filling a 1080p screen: a shell session showing keys, a bearer token, a token in an
// address, a private key and a log line with a card number and an address, alone or between screens of
// ordinary output (62 lines in all).
QImage terminalScreen(bool full)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(30, 30, 30));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(13);
    painter.setFont(font);
    painter.setPen(QColor(208, 208, 208));
    const QStringList session{
        QStringLiteral("user@host:~/app$ cat .env"),
        QStringLiteral("AWS_ACCESS_KEY_ID=AKIAQ3EGU7KP2NMX4TZB"),
        QStringLiteral("GITHUB_TOKEN=ghp_Lw8sTq3VbN6xZc2RmK9dY4hF7jP1gA5eUo0i"),
        QStringLiteral("DB_PASSWORD=correct-battery-9-staple"),
        QStringLiteral("user@host:~/app$ cat notes.txt"),
        QStringLiteral("# ci key AKIAZ7RW2MQ9XK4LTN3B (rotate weekly)"),
        QStringLiteral("curl -H \"Authorization: Bearer "
                       "eyJhbGciOiJIUzI1NiJ9.eyJ1aWQiOiI0MDIyIn0.Qm9vZ2llV29vZ2llX3NpZ25hdHVyZV9vaw\" "
                       "api.example.com/me"),
        QStringLiteral(
            "git push https://x:ghp_Tn4Kc8Wq2Zr6Yp1Vm9Lb3Xs7Hd5Gf0Ja2Ue8@git.example.com/acme/app.git"),
        QStringLiteral("-----BEGIN RSA PRIVATE KEY-----"),
        QStringLiteral("09:12:44 charge ok card 4916 3385 0608 2832 for lee.park@example.org"),
    };
    QStringList lines = full ? QStringList() : session;
    for (int i = 0; full && lines.size() < 62; ++i) {
        lines << QStringLiteral("-rw-r--r-- 1 user user %1 Dec 16 09:%2 report-%3.csv")
                     .arg(1024 + 37 * i, 6)
                     .arg(i % 60, 2, 10, QChar(u'0'))
                     .arg(i);
        if (i % 20 == 10)
            lines << session;
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(8, 14 + 17 * int(i), lines[i]);
    return image;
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

// A written file as a capture gets it: the PNG encoded and saved.
bool writePng(const QImage &image, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const bool encoded = PngEncoder::encode(image, 96, {}, [&](QByteArrayView bytes) {
        return file.write(bytes.data(), bytes.size()) == bytes.size();
    });
    return encoded && file.commit();
}

// A full-screen terminal captured to a file with automatic redaction on (its secrets found, the mosaic
// drawn, the file written) against the same file written without redaction, alternating. After idle: each
// capture finds only the engines the agent keeps loaded for redaction once it has idled (TextEngineKeeper),
// as the first capture after a minute does.
void terminalToFile(benchmark::State &state, bool full, bool afterIdle)
{
    const QImage image = terminalScreen(full);
    warmUp(image);
    const TextEngine::Options engines = SecretDetector::engineOptions();
    const auto keepOnlyTheKept = [&] {
        TextEngine::release(engines);
        for (const TextEngine::Kept &kept : TextEngineKeeper::keptSets(true))
            TextEngine::prepare(kept.options, kept.count);
    };
    const Redaction::Settings settings{SecretDetector::Categories::fromInt(43), false};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("capture.png"));
    std::vector<double> times, plainTimes, cpuTimes;
    qsizetype regions = 0;
    for (auto _ : state) {
        if (afterIdle)
            keepOnlyTheKept();
        auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        const QList<SecretDetector::Match> found = Redaction::regionsIn(image, settings);
        const std::optional<QImage> redacted = Redaction::pixelateMatches(found, image);
        if (!redacted || !writePng(*redacted, path)) {
            state.SkipWithError("the redacted capture was not written");
            return;
        }
        times.push_back(msSince(start));
        cpuTimes.push_back(1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
        regions = found.size();
        start = std::chrono::steady_clock::now();
        if (!writePng(image, path)) {
            state.SkipWithError("the capture was not written");
            return;
        }
        plainTimes.push_back(msSince(start));
        state.SetIterationTime(times.back() / 1000);
    }
    state.counters["to_file_ms"] = median(times);
    state.counters["p90_ms"] = percentile(times, 0.9);
    state.counters["p95_ms"] = percentile(times, 0.95);
    state.counters["goal_ms"] = 1000;
    state.counters["unredacted_ms"] = median(plainTimes);
    state.counters["x_unredacted"] = median(times) / std::max(median(plainTimes), 1e-9);
    // Processor time of every thread: under other load the time on two cores of its own is at least half of
    // it.
    state.counters["cpu_ms"] = median(cpuTimes);
    state.counters["regions"] = double(regions);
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
BENCHMARK_CAPTURE(terminalToFile, session, false, false)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(terminalToFile, full_screen, true, false)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(terminalToFile, full_screen_after_idle, true, true)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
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
