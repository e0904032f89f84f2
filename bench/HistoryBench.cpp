// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The history store against its own baselines in the same run: adding a 4K capture against our PNG encode
// of that image alone, and loading 10,000 records against parsing the same files with QJsonDocument alone.
// Run on tmpfs (the folders go to /dev/shm when it exists) so that the disk does not decide the figures.
#include "BenchMedian.h"
#include "ScreenCorpus.h"
#include "core/CaptureResult.h"
#include "core/DefaultsStore.h"
#include "core/HistoryPreferences.h"
#include "core/Preferences.h"
#include "history/HistoryItem.h"
#include "history/HistoryRecordCodec.h"
#include "history/HistoryStore.h"
#include "history/HistoryThumbnail.h"
#include "imaging/PngEncoder.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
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

// A settings file of its own, history kept for three days.
struct Settings
{
    QTemporaryDir dir{scratchParent() + QStringLiteral("/quillo-bench-XXXXXX")};
    DefaultsStore store{dir.filePath(QStringLiteral("settings.json"))};
    Preferences prefs{store};
};

std::unique_ptr<HistoryStore> openLoaded(Preferences &prefs, const QString &root)
{
    auto store = std::make_unique<HistoryStore>(HistoryStore::Dependencies{.prefs = prefs, .root = root});
    QEventLoop loop;
    QObject::connect(store.get(), &HistoryStore::loaded, &loop, &QEventLoop::quit);
    if (!store->isLoaded())
        loop.exec();
    return store;
}

void addCapture(benchmark::State &state)
{
    const QSize size(3840, 2160);
    const QImage &image = ScreenCorpus::shared(ScreenCorpus::Kind::desktop, size);
    Settings settings;
    std::vector<double> add, onDisk, png;
    int round = 0;
    for (auto _ : state) {
        const QString root = settings.dir.filePath(QStringLiteral("History%1").arg(round++));
        auto store = openLoaded(settings.prefs, root);
        const auto result = CaptureResult::create(image, 2, CaptureResult::Kind::fullscreen);
        const auto start = Clock::now();
        store->add(result);
        add.push_back(msSince(start));
        store->flush();
        onDisk.push_back(msSince(start));
        state.SetIterationTime(onDisk.back() / 1000);
        store.reset();
        QDir(root).removeRecursively();

        const auto encodeStart = Clock::now();
        benchmark::DoNotOptimize(PngEncoder::encode(image, 144));
        png.push_back(msSince(encodeStart));
    }
    state.counters["add_ms"] = median(add);
    state.counters["on_disk_ms"] = median(onDisk);
    state.counters["png_ms"] = median(png);
    state.counters["over_png"] = median(onDisk) / median(png);
    state.counters["add_within_1ms"] = median(add) < 1.0;
    state.counters["within_1_25x"] = median(onDisk) <= 1.25 * median(png);
}

// The part of an add that runs beside the encode: the scaled thumbnail.
void thumbnail(benchmark::State &state)
{
    const QImage &image = ScreenCorpus::shared(ScreenCorpus::Kind::desktop, QSize(3840, 2160));
    for (auto _ : state)
        benchmark::DoNotOptimize(HistoryThumbnail::make(image));
}

// 10,000 item folders with records as the store writes them.
QString makeRecords(const QString &root, int count)
{
    QDir().mkpath(root);
    const double now = HistoryItem::secondsSinceReference(QDateTime::currentDateTimeUtc());
    for (int i = 0; i < count; ++i) {
        HistoryItem item;
        item.id = QUuid::createUuid();
        item.createdAt = now - i;
        item.name = QStringLiteral("Quillo 2025-06-01 at 12.00.%1.png").arg(i % 60, 2, 10, QLatin1Char('0'));
        item.kind = QStringLiteral("area");
        item.pixelWidth = 1920;
        item.pixelHeight = 1080;
        item.scale = 2;
        item.format = QStringLiteral("PNG");
        item.bytes = 812345;
        item.appName = QStringLiteral("Terminal");
        item.fileURL = QUrl::fromLocalFile(QStringLiteral("/home/user/Pictures/Screenshots/") + item.name);
        item.text = QStringLiteral("Some recognised text of the screenshot, a line or two long.");
        item.textIndexed = true;
        const QString folder = root + u'/' + HistoryRecordCodec::canonicalUuid(item.id);
        QDir().mkdir(folder);
        QFile file(folder + QStringLiteral("/meta.json"));
        if (file.open(QIODevice::WriteOnly))
            file.write(HistoryRecordCodec::encode(item));
    }
    return root;
}

// What any reader pays: list the folders, read each record, parse it.
int parseOnly(const QString &root)
{
    int parsed = 0;
    const QStringList entries = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &entry : entries) {
        QFile file(root + u'/' + entry + QStringLiteral("/meta.json"));
        if (file.open(QIODevice::ReadOnly) && QJsonDocument::fromJson(file.readAll()).isObject())
            ++parsed;
    }
    return parsed;
}

void loadRecords(benchmark::State &state)
{
    const int count = int(state.range(0));
    Settings settings;
    const QString root = makeRecords(settings.dir.filePath(QStringLiteral("History")), count);
    std::vector<double> load, json;
    qsizetype loaded = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto store = openLoaded(settings.prefs, root);
        load.push_back(msSince(start));
        loaded = store->items().size();
        state.SetIterationTime(load.back() / 1000);
        store.reset();

        const auto parseStart = Clock::now();
        benchmark::DoNotOptimize(parseOnly(root));
        json.push_back(msSince(parseStart));
    }
    if (loaded != count)
        state.SkipWithError("not every record loaded");
    state.counters["load_ms"] = median(load);
    state.counters["json_ms"] = median(json);
    state.counters["over_json"] = median(load) / median(json);
    state.counters["within_1s"] = median(load) < 1000;
    state.counters["within_1_5x"] = median(load) <= 1.5 * median(json);
}

} // namespace

} // namespace quillo

BENCHMARK(quillo::addCapture)
    ->Name("history/add/3840x2160")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK(quillo::thumbnail)->Name("history/thumbnail/3840x2160")->Unit(benchmark::kMillisecond);
BENCHMARK(quillo::loadRecords)
    ->Name("history/load")
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::AddCustomContext("threads", std::to_string(QThread::idealThreadCount()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
