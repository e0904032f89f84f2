// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The history's search against a plain QString::contains(..., Qt::CaseInsensitive) loop over the same items
// in the same run (which, unlike the search, does not even ignore diacritics); the excerpts of one screen of
// tiles; Capture Text while the history's backlog is being read, against Capture Text alone; and how many of
// the drawn words the indexing's reading finds, against one plain engine call on the same pictures.
#include "BenchMedian.h"
#include "FoldedWords.h"
#include "PeakMemory.h"
#include "core/GreyRows.h"
#include "history/HistoryItem.h"
#include "history/HistorySearch.h"
#include "history/HistoryTextIndex.h"
#include "history/SearchQuery.h"
#include "history/SearchSnippet.h"
#include "imaging/ImageGreyRows.h"
#include "imaging/ImageOps.h"
#include "imaging/PngGreyRows.h"
#include "text/BandedReading.h"
#include "text/OnDeviceTextService.h"
#include "text/TextEngine.h"
#include "text/TextRecognizer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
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

// 10,000 items of about 2 KB of screen-like text in several languages, accents included; "zanzibar" occurs
// in one item in 500, "the" in nearly all.
const QList<HistoryItem> &corpus()
{
    static const QList<HistoryItem> items = [] {
        const QStringList words{
            "the",     "and",      "total",   "invoice",   "Rechnung", "Größe",  "façade", "café",
            "résumé",  "naïve",    "élève",   "déjà",      "Straße",   "month",  "window", "settings",
            "commit",  "function", "return",  "error",     "warning",  "número", "año",    "señal",
            "über",    "Ärger",    "Zürich",  "København", "Ångström", "crème",  "brûlée", "voilà",
            "project", "review",   "message", "channel",   "deploy",   "status", "branch", "merge"};
        QRandomGenerator random(52);
        QList<HistoryItem> list;
        for (int i = 0; i < 10000; ++i) {
            HistoryItem item;
            item.id = QUuid::createUuid();
            item.name = QStringLiteral("Screenshot 2025-06-%1 at 12.%2.png").arg(i % 28 + 1).arg(i % 60);
            item.appName = QStringList{"Firefox", "Terminal", "Files", "Slack", "Code"}[i % 5];
            QString text;
            while (text.size() < 2048) {
                text += words[random.bounded(int(words.size()))];
                text += random.bounded(8) == 0 ? u'\n' : u' ';
                if (random.bounded(10) == 0)
                    text += QString::number(random.bounded(100000)) + u' ';
            }
            if (i % 500 == 0)
                text += QStringLiteral(" zanzibar");
            item.text = text;
            list.append(item);
        }
        return list;
    }();
    return items;
}

const HistoryTextIndex &index()
{
    static const HistoryTextIndex built = [] {
        HistoryTextIndex i;
        for (const HistoryItem &item : corpus())
            i.put(item);
        i.squeeze();
        return i;
    }();
    return built;
}

qsizetype baseline(const QStringList &terms)
{
    qsizetype found = 0;
    for (const HistoryItem &item : corpus()) {
        const bool all = std::all_of(terms.begin(), terms.end(), [&item](const QString &term) {
            return item.name.contains(term, Qt::CaseInsensitive) ||
                   (item.appName && item.appName->contains(term, Qt::CaseInsensitive)) ||
                   (item.text && item.text->contains(term, Qt::CaseInsensitive));
        });
        found += all;
    }
    return found;
}

// Each query as typed, one after another on one search (as the window asks while the user types).
void search(benchmark::State &state, QStringList queries)
{
    index();
    std::vector<double> ours, plain;
    qsizetype hits = 0;
    for (auto _ : state) {
        HistorySearch search(index());
        for (const QString &query : queries) {
            const QStringList terms = SearchQuery::terms(query);
            const auto start = Clock::now();
            hits = search.matches(terms, true).size();
            ours.push_back(msSince(start));
            const auto plainStart = Clock::now();
            benchmark::DoNotOptimize(baseline(terms));
            plain.push_back(msSince(plainStart));
        }
    }
    state.counters["query_ms"] = median(ours);
    state.counters["worst_ms"] = *std::max_element(ours.begin(), ours.end());
    state.counters["contains_ms"] = median(plain);
    state.counters["x_contains"] = median(plain) / std::max(median(ours), 1e-6);
    state.counters["hits"] = double(hits);
    state.counters["index_over_folded"] = double(index().bytes()) / double(index().foldedBytes());
}

BENCHMARK_CAPTURE(search, rare_word, QStringList{"zanzibar"})
    ->Name("history/search/rare_word")
    ->Iterations(10);
BENCHMARK_CAPTURE(search, common_word, QStringList{"the"})
    ->Name("history/search/common_word")
    ->Iterations(10);
BENCHMARK_CAPTURE(search, two_letters, QStringList{"zu"})->Name("history/search/two_letters")->Iterations(10);
BENCHMARK_CAPTURE(search, two_terms, QStringList{"zurich brulee"})
    ->Name("history/search/two_terms")
    ->Iterations(10);
BENCHMARK_CAPTURE(search, typed, QStringList{"i", "in", "inv", "invo", "invoi", "invoic", "invoice"})
    ->Name("history/search/invoice_typed")
    ->Iterations(10);

// One screen of tiles: 40 excerpts for a query found in the text.
void snippets(benchmark::State &state)
{
    const QStringList terms = SearchQuery::terms(QStringLiteral("brulee 2025"));
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        int made = 0;
        for (int i = 0; i < 40; ++i)
            made += SearchSnippet::make(corpus()[i], terms).has_value();
        times.push_back(msSince(start));
        benchmark::DoNotOptimize(made);
    }
    state.counters["screen_ms"] = median(times);
}
BENCHMARK(snippets)->Name("history/snippets/40")->Iterations(50);

QImage page(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    QRandomGenerator random{quint32(seed)};
    const QList<HistoryItem> &items = corpus();
    for (int y = 24; y < size.height(); y += 24)
        painter.drawText(QPoint(12, y), items[random.bounded(int(items.size()))].text->left(90).simplified());
    return image;
}

// Capture Text's reading of 800x400 alone, then while a thread at idle priority reads a backlog of screens
// the way the history does (on itself alone). Run on two cores: taskset -c 0,1.
void captureTextDuringBacklog(benchmark::State &state)
{
    const QImage area = page(QSize(800, 400), 1);
    const QImage backlogPage = page(QSize(1440, 900), 2);
    // Capture Text's engines loaded, as a warm agent has them.
    TextEngine::prepare(TextRecognizer::engineOptions({}, false), QThread::idealThreadCount());
    (void)TextRecognizer::recognizeOnCallingThread(backlogPage); // its engine loaded too
    std::vector<double> idle, busy;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(TextRecognizer::recognize(area, false, {}, true));
        idle.push_back(msSince(start));

        std::atomic<bool> stop = false;
        QThread *backlog = QThread::create([&] {
            while (!stop)
                benchmark::DoNotOptimize(TextRecognizer::recognizeOnCallingThread(backlogPage));
        });
        backlog->start(QThread::IdlePriority);
        QThread::msleep(100);
        start = Clock::now();
        benchmark::DoNotOptimize(TextRecognizer::recognize(area, false, {}, true));
        busy.push_back(msSince(start));
        stop = true;
        backlog->wait();
        delete backlog;
    }
    state.counters["idle_ms"] = median(idle);
    state.counters["during_backlog_ms"] = median(busy);
    state.counters["x_idle"] = median(busy) / std::max(median(idle), 1e-6);
}
BENCHMARK(captureTextDuringBacklog)->Name("history/capture_text_during_backlog/800x400")->Iterations(7);

// The indexing's reading of a tall saved capture: its PNG decoded whole and turned grey, then read at once
// (as before), against its grey rows streamed from the file and read band by band on one thread, and the
// same with the agent's helper threads (as many as the indexing has, at the same priority here), alternating.
// Counters: peak resident memory each way added, in MiB, and their times.
void tallCaptureReading(benchmark::State &state)
{
    const QSize size(1920, int(state.range(0)));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("image.png"));
    if (!page(size, 3).save(file, "PNG")) {
        state.SkipWithError("cannot write the page");
        return;
    }
    // The reading's engine loaded, as the agent has it after its first indexing.
    (void)TextRecognizer::recognizeOnCallingThread(page(QSize(400, 200), 4));
    std::vector<double> wholeMs, bandedMs, wholePeak, bandedPeak, helpedMs, helpedPeak;
    QThreadPool helpers;
    helpers.setMaxThreadCount(
        std::max(1, std::clamp(QThread::idealThreadCount(), 1, OnDeviceTextService::indexingThreads) - 1));
    auto measure = [](auto &&read, std::vector<double> &ms, std::vector<double> &peak) {
        PeakMemory::reset();
        const qint64 before = PeakMemory::residentBytes();
        const auto start = Clock::now();
        benchmark::DoNotOptimize(read());
        ms.push_back(msSince(start));
        peak.push_back(double(PeakMemory::peakBytes() - before) / (1024.0 * 1024.0));
    };
    for (auto _ : state) {
        measure(
            [&] {
                const Result<QImage> image = ImageOps::load(file);
                return TextRecognizer::recognizeOnCallingThread(
                    image->convertToFormat(QImage::Format_Grayscale8));
            },
            wholeMs, wholePeak);
        measure(
            [&] {
                Result<std::shared_ptr<GreyRows>> rows = PngGreyRows::open(file);
                const std::atomic<bool> running = false;
                return TextRecognizer::recognizeOnCallingThread(**rows, running);
            },
            bandedMs, bandedPeak);
        measure(
            [&] {
                Result<std::shared_ptr<GreyRows>> rows = PngGreyRows::open(file);
                const std::atomic<bool> running = false;
                return TextRecognizer::recognizeOnCallingThread(**rows, running, &helpers);
            },
            helpedMs, helpedPeak);
    }
    state.counters["whole_ms"] = median(wholeMs);
    state.counters["banded_ms"] = median(bandedMs);
    state.counters["speed_x_whole"] = median(wholeMs) / std::max(median(bandedMs), 1e-6);
    state.counters["whole_peak_MiB"] = median(wholePeak);
    state.counters["banded_peak_MiB"] = median(bandedPeak);
    state.counters["helped_ms"] = median(helpedMs);
    state.counters["helped_peak_MiB"] = median(helpedPeak);
    state.counters["helped_x_banded"] = median(helpedMs) / std::max(median(bandedMs), 1e-6);
    state.counters["threads"] = helpers.maxThreadCount() + 1;
}
BENCHMARK(tallCaptureReading)
    ->Name("history/index_tall_capture/1920")
    ->Arg(6000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Screens whose every drawn word is known: xmessage under Xvfb (the tests' fixture), a dark terminal and a
// window of prose on a desktop, and a page of the backlog's text.
struct DrawnScreen
{
    QImage image;
    QString text;
};

QList<DrawnScreen> recallCorpus()
{
    QList<DrawnScreen> screens;
    screens.append({QImage(QStringLiteral(QUILLO_HISTORY_FIXTURES "/message-window.png")),
                    QStringLiteral("Quarterly invoice 2024 for the northern warehouse okay")});
    const QStringList terminal{QStringLiteral("make release"), QStringLiteral("Building harbour ledger"),
                               QStringLiteral("Packing archive quillo 2024"),
                               QStringLiteral("error: missing header in module vault")};
    QImage desktop(1920, 1080, QImage::Format_RGB32);
    desktop.fill(QColor(58, 110, 165));
    QString drawn;
    {
        QPainter painter(&desktop);
        painter.fillRect(QRect(100, 100, 900, 480), Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(QColor(25, 25, 25));
        const QList<HistoryItem> &items = corpus();
        for (int i = 0; i < 20; ++i) {
            const QString line = items[i].text->left(100).simplified().section(u' ', 1, -2);
            painter.drawText(QPoint(116, 124 + 22 * i), line);
            drawn += line + u' ';
        }
        painter.fillRect(QRect(640, 380, 700, 120), QColor(30, 30, 30));
        font.setFamily(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(14);
        painter.setFont(font);
        painter.setPen(QColor(220, 220, 220));
        for (qsizetype i = 0; i < terminal.size(); ++i)
            painter.drawText(QPoint(652, 410 + 20 * int(i)), terminal[i]);
    }
    screens.append({desktop, drawn + terminal.join(u' ')});
    QImage backlog(1440, 900, QImage::Format_RGB32);
    backlog.fill(Qt::white);
    drawn.clear();
    {
        QPainter painter(&backlog);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(15);
        painter.setFont(font);
        painter.setPen(QColor(30, 30, 30));
        const QList<HistoryItem> &items = corpus();
        for (int y = 24, i = 100; y < backlog.height(); y += 24, ++i) {
            const QString line = items[i].text->left(90).simplified().section(u' ', 1, -2);
            painter.drawText(QPoint(12, y), line);
            drawn += line + u' ';
        }
    }
    screens.append({backlog, drawn});
    return screens;
}

QString joined(const std::optional<QList<TextObservation>> &lines)
{
    QStringList texts;
    for (const TextObservation &line : lines.value_or(QList<TextObservation>()))
        texts << line.text;
    return texts.join(u'\n');
}

// The share of the drawn words (each as often as drawn) the reading holds.
double recall(const QString &drawn, const QString &reading)
{
    const QStringList words = foldedWords(drawn);
    const QStringList readList = foldedWords(reading);
    const QSet<QString> read(readList.cbegin(), readList.cend());
    const auto hits =
        std::count_if(words.cbegin(), words.cend(), [&](const QString &w) { return read.contains(w); });
    return words.isEmpty() ? 1 : double(hits) / double(words.size());
}

// Recall and time over the corpus three ways, alternating: the indexing's reading (grey rows in bands, each
// band read cut into columns and bands, by its text regions and with the engine's page layout), the cut
// reading alone (the indexing before), and one plain engine call with its page layout on the whole picture.
void indexRecall(benchmark::State &state)
{
    const QList<DrawnScreen> screens = recallCorpus();
    TextEngine::Options cutOptions = TextRecognizer::engineOptions({}, false);
    cutOptions.callingThreadOnly = true;
    TextEngine::Options plainOptions = cutOptions;
    plainOptions.pageLayout = true;
    (void)TextEngine::read(screens.first().image, cutOptions); // the engine loaded
    const std::atomic<bool> running = false;
    std::vector<double> oursMs, cutMs, plainMs;
    double ours = 0, cut = 0, plain = 0;
    QStringList each; // per screen: ours / cut / plain
    for (auto _ : state) {
        each.clear();
        double oursTime = 0, cutTime = 0, plainTime = 0;
        ours = cut = plain = 0;
        for (const DrawnScreen &screen : screens) {
            ImageGreyRows oursRows(screen.image);
            auto start = Clock::now();
            const std::optional<TextRecognizer::Result> indexed =
                TextRecognizer::recognizeOnCallingThread(oursRows, running);
            oursTime += msSince(start);
            ImageGreyRows cutRows(screen.image);
            start = Clock::now();
            const std::optional<QList<TextObservation>> cutLines = BandedReading::read(
                cutRows, [&](const QImage &band) { return TextEngine::read(band, cutOptions); });
            cutTime += msSince(start);
            start = Clock::now();
            const QString plainText = joined(TextEngine::read(screen.image, plainOptions));
            plainTime += msSince(start);
            const double screenOurs = recall(screen.text, indexed ? indexed->text : QString());
            const double screenCut = recall(screen.text, joined(cutLines));
            const double screenPlain = recall(screen.text, plainText);
            each << QStringLiteral("%1/%2/%3")
                        .arg(screenOurs, 0, 'f', 3)
                        .arg(screenCut, 0, 'f', 3)
                        .arg(screenPlain, 0, 'f', 3);
            ours += screenOurs / double(screens.size());
            cut += screenCut / double(screens.size());
            plain += screenPlain / double(screens.size());
        }
        oursMs.push_back(oursTime);
        cutMs.push_back(cutTime);
        plainMs.push_back(plainTime);
    }
    state.SetLabel(each.join(u' ').toStdString());
    state.counters["recall"] = ours;
    state.counters["cut_recall"] = cut;
    state.counters["plain_recall"] = plain;
    state.counters["ours_ms"] = median(oursMs);
    state.counters["cut_ms"] = median(cutMs);
    state.counters["plain_ms"] = median(plainMs);
    state.counters["x_cut"] = median(oursMs) / std::max(median(cutMs), 1e-6);
}
BENCHMARK(indexRecall)->Name("history/index_recall/corpus")->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace quillo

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
