// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The history window's tile view over 10,000 items against the same over 100 in one run: the first paint
// (sections built, laid out and the visible tiles painted), one scroll step with the thumbnails cached,
// and the thumbnail cache's bytes after scrolling through everything. And the quit with the window open over
// 2,500 items just after start, under load (a busy thread per core): from the end of the event loop (the
// store's finishWrites) to the store gone, against the same over 100 items; the session allows 2 s for the
// whole quit. Folders go to /dev/shm (tmpfs).
#include "BenchMedian.h"
#include "core/DefaultsStore.h"
#include "core/Preferences.h"
#include "history/HistoryBrowser.h"
#include "history/HistoryItem.h"
#include "history/HistoryRecordCodec.h"
#include "history/HistoryStore.h"
#include "history/HistoryThumbnailCache.h"
#include "history/HistoryTileView.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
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

// count items, one every 259.2 seconds back from now (10,000 of them cover 30 days), each with a record and
// a 480 x 270 thumbnail. The spacing does not depend on the count, so the first screen shows the same
// tiles and headers for 100 items as for 10,000: the ratio then measures what grows with the count, not
// how many tiles happen to fit on the screen (with 100 items spread over the same 30 days it showed 5
// tiles against 12).
struct History
{
    // loaded: waits for the store to have read every record.
    explicit History(int count, bool loaded = true)
    {
        const QString root = dir.filePath(QStringLiteral("History"));
        QDir().mkpath(root);
        QImage picture(480, 270, QImage::Format_RGB32);
        picture.fill(QColor(70, 120, 200));
        QByteArray thumb;
        {
            QBuffer buffer(&thumb);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
        }
        const double now = HistoryItem::secondsSinceReference(QDateTime::currentDateTimeUtc());
        for (int i = 0; i < count; ++i) {
            HistoryItem item;
            item.id = QUuid::createUuid();
            item.createdAt = now - i * (30.0 * 86400 / 10000);
            item.name = QStringLiteral("Quillo capture %1.png").arg(i);
            item.kind = QStringLiteral("area");
            item.pixelWidth = 1920;
            item.pixelHeight = 1080;
            item.format = QStringLiteral("PNG");
            item.bytes = 812345;
            const QString folder = root + u'/' + HistoryRecordCodec::canonicalUuid(item.id);
            QDir().mkdir(folder);
            QFile meta(folder + QStringLiteral("/meta.json"));
            if (meta.open(QIODevice::WriteOnly))
                meta.write(HistoryRecordCodec::encode(item));
            QFile file(folder + QStringLiteral("/thumb.jpg"));
            if (file.open(QIODevice::WriteOnly))
                file.write(thumb);
        }
        store = std::make_unique<HistoryStore>(HistoryStore::Dependencies{.prefs = prefs, .root = root});
        if (!loaded)
            return;
        QEventLoop loop;
        QObject::connect(store.get(), &HistoryStore::loaded, &loop, &QEventLoop::quit);
        if (!store->isLoaded())
            loop.exec();
    }

    QTemporaryDir dir{scratchParent() + QStringLiteral("/quillo-bench-XXXXXX")};
    DefaultsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    Preferences prefs{settings};
    std::unique_ptr<HistoryStore> store;
};

struct View
{
    explicit View(History &history, qsizetype bound = HistoryThumbnailCache::defaultBound)
        : browser({.store = *history.store, .prefs = history.prefs.history()}),
          thumbnails(*history.store, bound), view(browser, *history.store, thumbnails)
    {
        view.resize(860, 436);
    }

    // Paints the viewport once, as the first show does.
    void paint() { benchmark::DoNotOptimize(view.viewport()->grab()); }

    // Until every thumbnail asked for has come.
    void settle()
    {
        while (thumbnails.pending() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    HistoryBrowser browser;
    HistoryThumbnailCache thumbnails;
    HistoryTileView view;
};

double firstPaintMs(History &history)
{
    const auto start = Clock::now();
    View view(history);
    view.paint();
    return msSince(start);
}

void firstPaint(benchmark::State &state)
{
    History many(10000);
    History few(100);
    std::vector<double> manyMs, fewMs;
    for (auto _ : state) {
        manyMs.push_back(firstPaintMs(many));
        fewMs.push_back(firstPaintMs(few));
        state.SetIterationTime(manyMs.back() / 1000);
    }
    state.counters["items_10000_ms"] = median(manyMs);
    state.counters["items_100_ms"] = median(fewMs);
    state.counters["over_100"] = median(manyMs) / median(fewMs);
    state.counters["within_150ms"] = median(manyMs) < 150;
    state.counters["within_1_2x"] = median(manyMs) <= 1.2 * median(fewMs);
}

void scrollStep(benchmark::State &state)
{
    History history(10000);
    View view(history);
    view.paint();
    view.settle();
    QScrollBar *bar = view.view.verticalScrollBar();
    std::vector<double> steps;
    for (auto _ : state) {
        bar->setValue((bar->value() + bar->singleStep()) % std::max(1, bar->maximum()));
        const auto start = Clock::now();
        view.paint();
        steps.push_back(msSince(start));
        state.SetIterationTime(steps.back() / 1000);
    }
    state.counters["step_ms"] = median(steps);
    state.counters["within_8ms"] = median(steps) < 8;
}

void scrollThroughAll(benchmark::State &state)
{
    History history(10000);
    const qsizetype bound = 16 * 1024 * 1024;
    qsizetype largest = 0;
    for (auto _ : state) {
        View view(history, bound);
        QScrollBar *bar = view.view.verticalScrollBar();
        for (int value = 0; value <= bar->maximum(); value += bar->pageStep()) {
            bar->setValue(value);
            view.paint();
            view.settle();
            largest = std::max(largest, view.thumbnails.bytes());
        }
    }
    state.counters["cache_MiB"] = double(largest) / (1024 * 1024);
    state.counters["bound_MiB"] = double(bound) / (1024 * 1024);
    state.counters["within_bound"] = largest <= bound;
}

// One thread per core spinning while it lives: the machine of a session that is ending is rarely idle.
class BusyThreads
{
public:
    BusyThreads()
    {
        for (int i = 0; i < QThread::idealThreadCount(); ++i)
            m_threads.emplace_back([this] {
                while (!m_stop.load(std::memory_order_relaxed))
                    benchmark::DoNotOptimize(m_spins.fetch_add(1, std::memory_order_relaxed));
            });
    }
    ~BusyThreads()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_spins{0};
    std::vector<std::thread> m_threads;
};

// The store starts loading, the window opens and asks for its thumbnails, the event loop turns a few times,
// then the quit: the store's share of it, until it is gone.
double quitMs(int count)
{
    History history(count, false);
    auto view = std::make_unique<View>(history);
    view->paint();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    BusyThreads load;
    const auto start = Clock::now();
    // The window closes with the others, then the event loop ends (finishWrites) and the services go.
    view.reset();
    history.store->finishWrites();
    history.store.reset();
    return msSince(start);
}

void quitWithWindowOpen(benchmark::State &state)
{
    std::vector<double> manyMs, fewMs;
    for (auto _ : state) {
        manyMs.push_back(quitMs(2500));
        fewMs.push_back(quitMs(100));
        state.SetIterationTime(manyMs.back() / 1000);
    }
    state.counters["items_2500_ms"] = median(manyMs);
    state.counters["items_100_ms"] = median(fewMs);
    state.counters["over_100"] = median(manyMs) / std::max(0.001, median(fewMs));
}

} // namespace

} // namespace quillo

BENCHMARK(quillo::firstPaint)
    ->Name("history/window/first_paint")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(31);
BENCHMARK(quillo::scrollStep)
    ->Name("history/window/scroll_step")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);
BENCHMARK(quillo::quitWithWindowOpen)
    ->Name("history/window/quit_2500_under_load")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(quillo::scrollThroughAll)
    ->Name("history/window/scroll_all")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
