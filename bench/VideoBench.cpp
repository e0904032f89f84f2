// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Annotated exports and the redaction scan against plain baselines of the same run (see README.md,
// "Video annotations").
#include "PeakMemory.h"
#include "PlainEncode.h"
#include "ScreenCorpus.h"
#include "media/AvError.h"
#include "media/HostClock.h"
#include "media/MovieFrameReader.h"
#include "media/MovieMuxer.h"
#include "media/VideoTrackEncoder.h"
#include "platform/FreedMemory.h"
#include "text/Redaction.h"
#include "video/AnnotatedMovieRender.h"
#include "video/VideoAnnotationDocument.h"
#include "video/VideoExportPlan.h"
#include "video/VideoRedactor.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace quillo {
namespace {

int seconds(const char *variable, int fallback)
{
    const int value = qEnvironmentVariableIntValue(variable);
    return value > 0 ? value : fallback;
}

// A screen recording as the recorder writes it (x264 ultrafast, a keyframe a second): an interface whose
// text scrolls and a window that moves.
QString recording(const QTemporaryDir &dir, const QString &name, QSize size, int fps, int count)
{
    const QString path = dir.filePath(name);
    const QImage desk =
        ScreenCorpus::make(ScreenCorpus::Kind::interface, size).convertToFormat(QImage::Format_RGB32);
    const QImage text =
        ScreenCorpus::make(ScreenCorpus::Kind::interface, QSize(size.width() / 2, size.height() * 2));
    MovieSettings settings;
    settings.size = size;
    settings.fps = fps;
    auto muxer = MovieMuxer::create(path, settings.container);
    auto encoder = muxer ? VideoTrackEncoder::create(**muxer, settings)
                         : Result<std::unique_ptr<VideoTrackEncoder>>(muxer.error());
    if (!encoder || !(*muxer)->start())
        return {};
    for (int i = 0; i < count; ++i) {
        QImage frame = desk.copy();
        QPainter painter(&frame);
        const int step = i % (fps * 4);
        painter.drawImage(QPoint(size.width() / 8 + step * 2, size.height() / 8), text,
                          QRect(0, step * size.height() / (fps * 8), size.width() / 2, size.height() / 2));
        painter.end();
        if (!(*encoder)->encode(frame, HostClock::fromSeconds(double(i) / fps), false))
            return {};
    }
    if (!(*encoder)->finish(HostClock::fromSeconds(double(count) / fps)) || !(*muxer)->finish())
        return {};
    return path;
}

QList<VideoAnnotation> tenAnnotations(double length, bool effects)
{
    const auto make = [&](Tool tool, QRectF rect, double start, double end) {
        VideoAnnotation annotation{
            Annotation::make(tool, rect.topLeft(), rect.bottomRight(), 0xFF4A1C, StrokeSize::m),
            start * length, end * length};
        if (tool == Tool::text)
            annotation.shape.text = QStringLiteral("Step %1").arg(int(start * 10));
        return annotation;
    };
    QList<VideoAnnotation> list = {
        make(Tool::arrow, {200, 800, 400, -300}, 0, 0.5),
        make(Tool::arrow, {900, 200, -200, 300}, 0.3, 0.9),
        make(Tool::rect, {1200, 500, 300, 200}, 0.1, 0.6),
        make(Tool::ellipse, {300, 300, 200, 120}, 0.5, 1),
        make(Tool::text, {100, 100, 0, 0}, 0, 1),
        make(Tool::counter, {1500, 200, 0, 0}, 0.2, 0.8),
        make(Tool::line, {100, 1000, 800, 0}, 0.4, 1),
        make(Tool::spotlight, {600, 300, 700, 400}, 0.2, 0.7),
        make(Tool::filledRect, {1600, 900, 200, 100}, 0, 1),
        make(Tool::highlighter, {400, 600, 500, 40}, 0.6, 1),
    };
    if (effects) {
        list[2] = make(Tool::blur, {1200, 500, 300, 200}, 0.1, 0.6);
        list[8] = make(Tool::pixelate, {1500, 800, 300, 200}, 0, 1);
    }
    return list;
}

// Wall and processor time (the whole process) of one piece of work; wall -1 when it failed. On a machine
// shared with other work the processor time is the steadier figure.
struct Timing
{
    double wall = -1;
    double cpu = 0;
};

Timing timed(const std::function<bool()> &work)
{
    const double cpuStart = processCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    if (!work())
        return {};
    return {timer.nsecsElapsed() / 1e9, processCpuSeconds() - cpuStart};
}

void report(benchmark::State &state, const char *name, const char *baselineName, const Timing &ours,
            const Timing &baseline)
{
    const double ratio = baseline.wall > 0 ? ours.wall / baseline.wall : 0;
    const double cpuRatio = baseline.cpu > 0 ? ours.cpu / baseline.cpu : 0;
    state.counters["ours_s"] = ours.wall;
    state.counters[std::string(baselineName) + "_s"] = baseline.wall;
    state.counters["ratio"] = ratio;
    state.counters["ours_cpu_s"] = ours.cpu;
    state.counters[std::string(baselineName) + "_cpu_s"] = baseline.cpu;
    state.counters["cpu_ratio"] = cpuRatio;
    std::printf("%s: %.2f s (%.2f s CPU), %s %.2f s (%.2f s CPU), ratio %.3f, CPU ratio %.3f\n", name,
                ours.wall, ours.cpu, baselineName, baseline.wall, baseline.cpu, ratio, cpuRatio);
}

// A 1080p60 screen recording exported with ten annotations against a plain decode and re-encode of the
// same movie with the same reader, encoder and settings, alternating.
void BM_Export(benchmark::State &state, bool effects)
{
    const int length = seconds("QUILLO_VIDEO_BENCH_SECONDS", 30);
    QTemporaryDir dir;
    const QSize size(1920, 1080);
    const QString source = recording(dir, "recording.mp4", size, 60, length * 60);
    if (source.isEmpty())
        return state.SkipWithError("the recording could not be written");
    VideoAnnotationDocument document(EditorSettings{}, 1);
    document.configure(size.width(), size.height(), length);
    const QList<VideoAnnotation> annotations = tenAnnotations(length, effects);
    AnnotatedMovieRender::Job plain;
    plain.source = source;
    plain.folder = dir.path();
    plain.outputName = QStringLiteral("plain.mp4");
    plain.rangeDuration = length;
    plain.rate = 60;
    plain.render = size;
    plain.stage = QSizeF(size);
    Timing ours;
    Timing baseline;
    for (auto _ : state) {
        baseline = timed([&] { return bool(AnnotatedMovieRender::render(plain)); });
        ours = timed([&] {
            AnnotatedMovieRender::Job job = plain;
            job.outputName = QStringLiteral("annotated.mp4");
            job.effects = VideoExportPlan::effects(annotations, 0);
            job.overlays = VideoExportPlan::overlays(annotations, *document.stage(), size, 0, length);
            return bool(AnnotatedMovieRender::render(std::move(job)));
        });
        state.SetIterationTime(std::max(ours.wall, 0.0));
    }
    report(state, effects ? "video/export/effects" : "video/export/overlays", "plain", ours, baseline);
}

// What a piece of work added to the process's resident memory at its peak, over what was resident before.
struct Footprint
{
    Timing timing;
    qint64 peakAdded = 0;
};

Footprint measured(const std::function<bool()> &work)
{
    PeakMemory::reset();
    const qint64 before = PeakMemory::residentBytes();
    const Timing timing = timed(work);
    return {timing, PeakMemory::peakBytes() - before};
}

// A 4K60 screen recording exported with ten annotations against a plain decode and re-encode of the same
// movie by the libraries with their own threads and queues, at the export's preset and quality: the time
// and the resident memory each adds at its peak.
void BM_Export4K(benchmark::State &state)
{
    const int length = seconds("QUILLO_VIDEO_4K_SECONDS", 5);
    QTemporaryDir dir;
    const QSize size(3840, 2160);
    const QString source = recording(dir, "recording-4k.mp4", size, 60, length * 60);
    if (source.isEmpty())
        return state.SkipWithError("the recording could not be written");
    // The annotations are placed on a 1080p stage and drawn at twice its scale.
    VideoAnnotationDocument document(EditorSettings{}, 1);
    document.configure(1920, 1080, length);
    const QList<VideoAnnotation> annotations = tenAnnotations(length, false);
    AnnotatedMovieRender::Job job;
    job.source = source;
    job.folder = dir.path();
    job.outputName = QStringLiteral("annotated.mp4");
    job.rangeDuration = length;
    job.rate = 60;
    job.render = size;
    job.stage = QSizeF(1920, 1080);
    // Both once over a few frames first: the libraries' code and tables are then resident for either.
    AnnotatedMovieRender::Job warmUp = job;
    warmUp.rangeDuration = 0.25;
    const auto warmed = AnnotatedMovieRender::render(warmUp);
    if (!warmed || !QFile::remove(*warmed) ||
        !plainTranscode(recording(dir, "warm-up.mp4", size, 60, 15), QStringLiteral("veryfast"),
                        AnnotatedMovieRender::crf))
        return state.SkipWithError("the warm-up failed");
    Footprint ours;
    Footprint plain;
    for (auto _ : state) {
        plain = measured(
            [&] { return plainTranscode(source, QStringLiteral("veryfast"), AnnotatedMovieRender::crf); });
        ours = measured([&] {
            // Drawn as the window draws them for an export, counted with it.
            AnnotatedMovieRender::Job annotated = job;
            annotated.overlays = VideoExportPlan::overlays(annotations, *document.stage(), size, 0, length);
            auto written = AnnotatedMovieRender::render(std::move(annotated));
            return written && QFile::remove(*written);
        });
        state.SetIterationTime(std::max(ours.timing.wall, 0.0));
    }
    report(state, "video/export/4k60", "plain", ours.timing, plain.timing);
    constexpr double mib = 1024.0 * 1024.0;
    state.counters["ours_peak_MiB"] = ours.peakAdded / mib;
    state.counters["plain_peak_MiB"] = plain.peakAdded / mib;
    std::printf("video/export/4k60: resident memory added at the peak %.1f MiB, plain %.1f MiB\n",
                ours.peakAdded / mib, plain.peakAdded / mib);
}

// A 60 s 1080p recording scanned once a second against the detection of the same 60 frames, decoded
// beforehand, with the same parallelism.
void BM_Scan(benchmark::State &state)
{
    const int length = seconds("QUILLO_VIDEO_SCAN_SECONDS", 60);
    QTemporaryDir dir;
    const QString source = recording(dir, "scan.mp4", QSize(1920, 1080), 30, length * 30);
    if (source.isEmpty())
        return state.SkipWithError("the recording could not be written");
    Redaction::Settings settings;
    settings.categories = SecretDetector::Categories(0x3F);
    const auto detect = [settings](const QImage &image) { return Redaction::regionsIn(image, settings); };
    const QList<double> times = VideoRedactor::sampleTimes(length, 1);
    QList<QImage> frames;
    auto reader = MovieFrameReader::open(source);
    for (const double time : times)
        frames.append((*reader)->frame(time)->image);
    VideoAnnotationDocument document(EditorSettings{}, 1);
    Timing ours;
    Timing baseline;
    for (auto _ : state) {
        baseline =
            timed([&] { return QtConcurrent::blockingMapped(frames, detect).size() == frames.size(); });
        ours = timed([&] {
            QFuture<QList<VideoRedactor::Hit>> future =
                VideoRedactor::scan(source, document, length, 1, detect);
            while (!future.isFinished())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            return true;
        });
        state.SetIterationTime(std::max(ours.wall, 0.0));
    }
    report(state, "video/scan", "detect_only", ours, baseline);
}

BENCHMARK_CAPTURE(BM_Export, overlays, false)
    ->Name("video/export/overlays/1080p60")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Export, effects, true)
    ->Name("video/export/effects/1080p60")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_Export4K)->Name("video/export/4k60")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Scan)->Name("video/scan/1080p")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
} // namespace quillo

int main(int argc, char **argv)
{
    // Overlays and the corpus paint text; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The allocator's thresholds as the agent sets them: what a freed picture leaves resident depends on
    // them.
    quillo::FreedMemory::fixThresholds();
    QGuiApplication app(argc, argv);
    quillo::AvError::quietLibraryLogs();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
