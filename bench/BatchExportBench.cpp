// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The history's batch export against baselines in the same run: WebP through libwebp against Qt's WebP
// writer at the same quality (time and bytes), and 50 screenshots of 1920x1080 exported as JPEG and as WebP
// with two items at a time against one at a time (time, and whether the names came out identical). The
// folders go to /dev/shm when it exists, so that the disk does not decide the figures. Run it on two cores
// (taskset -c 0,1) for the figures the export is held to.
#include "BenchMedian.h"
#include "ScreenCorpus.h"
#include "history/BatchExport.h"
#include "history/BatchExportRun.h"
#include "history/BatchExportSettings.h"
#include "imaging/PngEncoder.h"
#include "imaging/WebpEncoder.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace quillo {

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QString scratchParent()
{
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

constexpr QSize fullHD(1920, 1080);
constexpr int quality = 85;

QByteArray qtWebp(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// Ours and Qt's alternate on each corpus image, so that both see the same machine load.
void webpAgainstQt(benchmark::State &state)
{
    const QList<ScreenCorpus::Kind> kinds{ScreenCorpus::Kind::interface, ScreenCorpus::Kind::desktop,
                                          ScreenCorpus::Kind::photo, ScreenCorpus::Kind::window};
    std::vector<double> ours;
    std::vector<double> qt;
    qint64 ourBytes = 0;
    qint64 qtBytes = 0;
    for (auto _ : state) {
        ourBytes = 0;
        qtBytes = 0;
        for (const ScreenCorpus::Kind kind : kinds) {
            const QImage &image = ScreenCorpus::shared(kind, fullHD);
            Clock::time_point start = Clock::now();
            const std::optional<QByteArray> mine = WebpEncoder::encode(image, quality);
            ours.push_back(msSince(start));
            start = Clock::now();
            const QByteArray theirs = qtWebp(image);
            qt.push_back(msSince(start));
            if (!mine || theirs.isEmpty()) {
                state.SkipWithError("an encoder failed");
                return;
            }
            ourBytes += mine->size();
            qtBytes += theirs.size();
        }
    }
    const double speedup = median(qt) / median(ours);
    const double sizeRatio = double(ourBytes) / double(qtBytes);
    state.counters["ours_ms"] = median(ours);
    state.counters["qt_ms"] = median(qt);
    state.counters["speedup"] = speedup;
    state.counters["size_ratio"] = sizeRatio;
    state.counters["speedup_at_least_2x"] = speedup >= 2;
    state.counters["size_within_5pct"] = sizeRatio <= 1.05;
}

// 50 history screenshots as the store keeps them (PNG), from the corpus in turn.
struct Sources
{
    QTemporaryDir dir{scratchParent() + QStringLiteral("/quillo-export-bench-XXXXXX")};
    QList<BatchExportRun::Entry> entries;

    Sources()
    {
        const QList<ScreenCorpus::Kind> kinds = ScreenCorpus::kinds();
        for (int i = 0; i < 50; ++i) {
            const QString path = dir.filePath(QStringLiteral("source %1.png").arg(i));
            QFile file(path);
            const ScreenCorpus::Kind kind = kinds.at(i % kinds.size());
            if (file.open(QIODevice::WriteOnly))
                file.write(PngEncoder::encode(ScreenCorpus::make(kind, fullHD), 144).value_or(QByteArray()));
            // Repeated names, as a day of captures of one application gives them.
            entries << BatchExportRun::Entry{.isVideo = false,
                                             .source = path,
                                             .baseName = QStringLiteral("Shot %1").arg(i % 10),
                                             .extension = QString(),
                                             .scale = 2};
        }
    }
};

// Milliseconds for one export of every source into a fresh folder; the names written, sorted.
std::pair<double, QStringList> exportAll(const Sources &sources, BatchExport::Format format, int parallel,
                                         const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QList<BatchExportRun::Entry> entries = sources.entries;
    for (BatchExportRun::Entry &entry : entries)
        entry.extension = BatchExport::fileExtension(format);
    BatchExportSettings settings;
    settings.format = format;
    BatchExportRun run(entries, folder, settings, parallel);
    QEventLoop loop;
    QObject::connect(&run, &BatchExportRun::finished, &loop, &QEventLoop::quit);
    const Clock::time_point start = Clock::now();
    run.start();
    loop.exec();
    const double ms = msSince(start);
    return {ms, QDir(folder).entryList(QDir::Files, QDir::Name)};
}

void batchAgainstOneAtATime(benchmark::State &state)
{
    const auto format = BatchExport::Format(state.range(0));
    static Sources sources;
    const QString root = sources.dir.path();
    std::vector<double> serial;
    std::vector<double> parallel;
    bool identical = true;
    for (auto _ : state) {
        const auto one = exportAll(sources, format, 1, root + QStringLiteral("/one"));
        const auto two = exportAll(sources, format, 2, root + QStringLiteral("/two"));
        serial.push_back(one.first);
        parallel.push_back(two.first);
        identical = identical && one.second == two.second && one.second.size() == 50;
    }
    const double speedup = median(serial) / median(parallel);
    state.counters["one_at_a_time_ms"] = median(serial);
    state.counters["two_at_a_time_ms"] = median(parallel);
    state.counters["speedup"] = speedup;
    state.counters["speedup_at_least_1_7x"] = speedup >= 1.7;
    state.counters["identical_names"] = identical;
}

} // namespace

} // namespace quillo

BENCHMARK(quillo::webpAgainstQt)->Name("export/webp/1920x1080")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(quillo::batchAgainstOneAtATime)
    ->Name("export/batch/jpeg/50x1920x1080")
    ->Arg(int(quillo::BatchExport::Format::jpeg))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(quillo::batchAgainstOneAtATime)
    ->Name("export/batch/webp/50x1920x1080")
    ->Arg(int(quillo::BatchExport::Format::webp))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::AddCustomContext("threads", std::to_string(QThread::idealThreadCount()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
