// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Ask Claude's costs, each against a baseline measured in the same run:
// - the answer stream reader over 2 MB of small text events, against a plain loop of QJsonDocument over the
//   same lines, and over chunks cut mid-line against chunks cut at line ends;
// - a streamed 20,000-character answer in 2,000 fragments over 10 s in the window: main-thread time with
//   the window's throttled redraws against redrawing at every fragment;
// - the image block of a 5120x2880 capture (resize, our PNG writer) against the same with Qt's PNG writer;
// - the answer's Markdown: 64 KB of unclosed "*a " markers against 64 KB of plain words, and 32 KB against
//   64 KB of markers (2 when the cost is linear, 4 when quadratic); a growing answer of markers read again
//   at each of 64 fragments against one read of the whole;
// - the answer view streaming 64 KB of ordinary text and of mixed markers in chunks of 20-200 characters,
//   in a scroll area as the window holds it: the slowest redraw (the text set, laid out at the window's
//   width, the view resized to its height and the bottom painted; the target is 16 ms, one frame) against
//   one redraw of the whole answer at once.
#include "ScreenCorpus.h"

#include "imaging/ImageOps.h"
#include "imaging/PngEncoder.h"
#include "platform/PlainWindowSystem.h"
#include "services/AskClaudeAnswerView.h"
#include "services/AskClaudeMarkdown.h"
#include "services/AskClaudeModel.h"
#include "services/AskClaudeTurnView.h"
#include "services/AskClaudeWindow.h"
#include "services/ClaudeImageBlock.h"
#include "services/ClaudeStream.h"
#include "support/StreamedAnswer.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace quillo;

namespace {

QByteArray smallEvents(qsizetype bytes)
{
    QByteArray out;
    int i = 0;
    while (out.size() < bytes) {
        const QJsonObject event{
            {"type", "content_block_delta"},
            {"index", 0},
            {"delta", QJsonObject{{"type", "text_delta"}, {"text", QStringLiteral("word %1 ").arg(i++)}}}};
        out += "data: " + QJsonDocument(event).toJson(QJsonDocument::Compact) + "\n\n";
    }
    return out;
}

// Chunks of about size bytes, each ending at a line end (whole) or anywhere (split).
QList<QByteArray> chunks(const QByteArray &stream, qsizetype size, bool atLineEnds)
{
    QList<QByteArray> out;
    for (qsizetype at = 0; at < stream.size();) {
        qsizetype end = std::min(stream.size(), at + size);
        if (atLineEnds && end < stream.size())
            end = stream.indexOf('\n', end) + 1;
        if (end <= at)
            end = stream.size();
        out << stream.mid(at, end - at);
        at = end;
    }
    return out;
}

double readWith(const QList<QByteArray> &parts)
{
    qsizetype characters = 0;
    QElapsedTimer timer;
    timer.start();
    ClaudeStream stream([&](const QString &text) { characters += text.size(); });
    for (const QByteArray &part : parts)
        stream.feed(part);
    benchmark::DoNotOptimize(stream.finish());
    benchmark::DoNotOptimize(characters);
    return timer.nsecsElapsed() / 1e9;
}

double plainLoop(const QByteArray &stream)
{
    qsizetype characters = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray &line : stream.split('\n')) {
        if (!line.startsWith("data:"))
            continue;
        const QJsonObject event = QJsonDocument::fromJson(line.mid(5).trimmed()).object();
        characters += event.value("delta").toObject().value("text").toString().size();
    }
    benchmark::DoNotOptimize(characters);
    return timer.nsecsElapsed() / 1e9;
}

void streamReader(benchmark::State &state)
{
    const QByteArray stream = smallEvents(2 * 1000 * 1000);
    const QList<QByteArray> whole = chunks(stream, 16 * 1024, true);
    const QList<QByteArray> split = chunks(stream, 1000, false);
    double ours = 0, baseline = 0, splitSeconds = 0, wholeSeconds = 0;
    for (auto _ : state) {
        ours += readWith(whole);
        baseline += plainLoop(stream);
        splitSeconds += readWith(split);
        wholeSeconds += readWith(whole);
    }
    const double megabytes = stream.size() / 1e6 * double(state.iterations());
    state.counters["ours_MB_per_s"] = megabytes / ours;
    state.counters["plain_loop_MB_per_s"] = megabytes / baseline;
    state.counters["split_over_whole"] = splitSeconds / wholeSeconds;
    std::printf(
        "sse reader: %.0f MB/s, plain QJsonDocument loop %.0f MB/s; chunks split mid-line %.2fx whole\n",
        megabytes / ours, megabytes / baseline, splitSeconds / wholeSeconds);
}
BENCHMARK(streamReader)->Name("askClaude/stream/2MB")->Iterations(5)->Unit(benchmark::kMillisecond);

double markdownSeconds(const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    benchmark::DoNotOptimize(AskClaudeMarkdown::inlineHtml(text));
    return timer.nsecsElapsed() / 1e9;
}

void markdown(benchmark::State &state)
{
    const QString markers = QStringLiteral("*a ").repeated(64 * 1024 / 3);
    const QString plain = QStringLiteral("wa ").repeated(64 * 1024 / 3);
    const QString halfMarkers = markers.left(markers.size() / 2);
    double markerSeconds = 0, plainSeconds = 0, halfSeconds = 0, growingSeconds = 0;
    for (auto _ : state) {
        markerSeconds += markdownSeconds(markers);
        plainSeconds += markdownSeconds(plain);
        halfSeconds += markdownSeconds(halfMarkers);
        AskClaudeMarkdown::Progress progress;
        QElapsedTimer timer;
        timer.start();
        for (int part = 1; part <= 64; ++part)
            benchmark::DoNotOptimize(
                AskClaudeMarkdown::inlineHtml(markers.left(markers.size() * part / 64), progress));
        growingSeconds += timer.nsecsElapsed() / 1e9;
    }
    const double runs = double(state.iterations());
    state.counters["markers64K_ms"] = markerSeconds / runs * 1000;
    state.counters["markers_over_plain"] = markerSeconds / plainSeconds;
    state.counters["64K_over_32K"] = markerSeconds / halfSeconds;
    state.counters["growing64_over_whole"] = growingSeconds / markerSeconds;
    std::printf(
        "markdown: 64 KB of markers %.1f ms (%.2fx plain words), 64 KB over 32 KB %.2fx, 64 growing reads "
        "%.1fx one whole read\n",
        markerSeconds / runs * 1000, markerSeconds / plainSeconds, markerSeconds / halfSeconds,
        growingSeconds / markerSeconds);
}
BENCHMARK(markdown)->Name("askClaude/markdown/64K")->Iterations(3)->Unit(benchmark::kMillisecond);

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// 64 KB of an answer in long paragraphs: words with code spans, bold, emphasis and the like every few words
// (mixed, one paragraph), or words with a code span now and then and a blank line every 12 KB or so
// (ordinary).
QString answerText(bool mixed)
{
    if (mixed)
        return test::StreamedAnswer::mixedParagraph(64 * 1024);
    const QStringList pieces{QStringLiteral("plain words of an answer "), QStringLiteral("more of it "),
                             QStringLiteral("and `code` here. ")};
    QString text;
    for (int i = 1; text.size() < 64 * 1024; ++i) {
        text += pieces.at(i % pieces.size());
        if (i % 600 == 0)
            text += QStringLiteral("\n\n");
    }
    return text;
}

// Wall and thread processor time of one redraw, in milliseconds.
struct RedrawTime
{
    double wallMs = 0;
    double cpuMs = 0;
};

// The slowest of many redraws: by the wall clock (other load on the machine preempts), by its work (the
// lesser of wall and processor time: on this virtual machine a thread's processor clock now and then
// charges more than the wall clock saw), and how many took longer than a frame.
struct Slowest
{
    double wallMs = 0;
    double workMs = 0;
    int overFrame = 0;

    void add(RedrawTime time)
    {
        wallMs = std::max(wallMs, time.wallMs);
        workMs = std::max(workMs, std::min(time.wallMs, time.cpuMs));
        overFrame += time.wallMs > 16 ? 1 : 0;
    }
};

// The answer view in a scroll area as the window holds it: as tall as its text, followed to the bottom.
class ScrolledAnswer
{
public:
    ScrolledAnswer()
    {
        m_area.setWidgetResizable(true);
        m_area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_area.setWidget(m_view = new AskClaudeAnswerView);
        m_area.resize(560, 400);
        m_area.show();
        QCoreApplication::processEvents();
    }

    // One redraw: the text set, the view laid out and resized to its height, the bottom painted.
    RedrawTime redraw(const QString &markdown)
    {
        const double cpu = threadSeconds();
        QElapsedTimer timer;
        timer.start();
        m_view->setMarkdown(markdown);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m_area.verticalScrollBar()->setValue(m_area.verticalScrollBar()->maximum());
        m_area.viewport()->repaint();
        return {timer.nsecsElapsed() / 1e6, (threadSeconds() - cpu) * 1000};
    }

private:
    QScrollArea m_area;
    AskClaudeAnswerView *m_view = nullptr;
};

// The slowest redraw of an answer streamed in the given chunks.
Slowest slowestRedraw(const QString &text, const QList<qsizetype> &lengths)
{
    ScrolledAnswer answer;
    Slowest slowest;
    qsizetype at = 0;
    for (const qsizetype length : lengths) {
        at += length;
        slowest.add(answer.redraw(text.first(at)));
    }
    return slowest;
}

void answerView(benchmark::State &state)
{
    const QString texts[] = {answerText(false), answerText(true)};
    // The fonts' first use (loading, glyph caches) belongs to the window's first paint, not to an answer.
    for (const QString &text : texts)
        ScrolledAnswer().redraw(text.first(4000));
    const char *names[] = {"ordinary", "mixed"};
    Slowest streamed[2], whole[2];
    int redraws[2] = {};
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            const QList<qsizetype> chunks = test::StreamedAnswer::chunks(texts[i].size(), 11);
            const Slowest run = slowestRedraw(texts[i], chunks);
            streamed[i] = {std::max(streamed[i].wallMs, run.wallMs), std::max(streamed[i].workMs, run.workMs),
                           streamed[i].overFrame + run.overFrame};
            redraws[i] += int(chunks.size());
            whole[i].add(ScrolledAnswer().redraw(texts[i]));
        }
    }
    for (int i = 0; i < 2; ++i) {
        const std::string name = names[i];
        state.counters[name + "_max_ms"] = streamed[i].wallMs;
        state.counters[name + "_max_work_ms"] = streamed[i].workMs;
        state.counters[name + "_over_16ms"] = streamed[i].overFrame;
        state.counters[name + "_whole_ms"] = whole[i].wallMs;
        state.counters[name + "_max_over_whole"] = streamed[i].wallMs / whole[i].wallMs;
        std::printf("answer view, 64 KB %s in chunks of 20-200 characters: slowest redraw %.1f ms (work %.1f "
                    "ms), %d of %d over 16 ms; a whole redraw %.1f ms (work %.1f ms); target 16 ms\n",
                    names[i], streamed[i].wallMs, streamed[i].workMs, streamed[i].overFrame, redraws[i],
                    whole[i].wallMs, whole[i].workMs);
    }
}
BENCHMARK(answerView)->Name("askClaude/answerView/64K")->Iterations(3)->Unit(benchmark::kMillisecond);

class ScriptedAsk final : public ClaudeAsk
{
public:
    using ClaudeAsk::ClaudeAsk;
    void cancel() override { deleteLater(); }
    void text(const QString &fragment) { emit textArrived(fragment); }
};

class ScriptedApi final : public ClaudeApi
{
public:
    QFuture<std::optional<ClaudeUsage>> fetchUsage() override
    {
        return QtFuture::makeReadyFuture(std::optional<ClaudeUsage>());
    }
    ClaudeAsk *ask(const QJsonArray &, ClaudeTier, QObject *parent) override
    {
        return ask_ = new ScriptedAsk(parent);
    }
    ScriptedAsk *ask_ = nullptr;
};

// 2,000 fragments of 10 characters spread over the span; the main thread's CPU time for all of it, and how
// many times the window redrew the answer on its own.
double streamIntoWindow(bool redrawEachFragment, int spanMs, int *redraws = nullptr)
{
    ScriptedApi api;
    PlainWindowSystem windows;
    QImage picture(800, 500, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    AskClaudeWindow window(new AskClaudeModel(picture, 1.0, api), windows);
    window.show();
    window.model().send(QStringLiteral("Explain"));
    const QDeadlineTimer ready(10'000);
    while (!api.ask_ && !ready.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!api.ask_)
        return -1;
    QCoreApplication::processEvents();
    AskClaudeTurnView *view = window.turnViews().value(0);
    const double start = threadSeconds();
    QElapsedTimer clock;
    clock.start();
    constexpr int fragments = 2000;
    for (int i = 0; i < fragments; ++i) {
        api.ask_->text(QStringLiteral("fragment! "));
        if (redrawEachFragment) {
            view->display(window.model().turns()[0], false, false);
            view->repaint();
        }
        // Asleep until the next fragment is due, as the agent is between network reads: processEvents with
        // a time limit never waits for events, so a loop of it would spin and count its own spinning.
        const qint64 due = qint64(i + 1) * spanMs / fragments;
        if (clock.elapsed() < due) {
            QEventLoop idle;
            QTimer::singleShot(int(due - clock.elapsed()), Qt::PreciseTimer, &idle, &QEventLoop::quit);
            idle.exec();
        }
    }
    QCoreApplication::processEvents();
    if (redraws)
        *redraws = window.answerRedraws();
    return threadSeconds() - start;
}

void streamingWindow(benchmark::State &state)
{
    constexpr int spanMs = 10'000;
    double throttled = 0, everyFragment = 0;
    int redraws = 0;
    for (auto _ : state) {
        throttled = streamIntoWindow(false, spanMs, &redraws);
        everyFragment = streamIntoWindow(true, spanMs);
    }
    if (throttled < 0 || everyFragment < 0) {
        state.SkipWithError("the ask never started");
        return;
    }
    state.counters["throttled_core_percent"] = throttled / (spanMs / 1000.0) * 100;
    state.counters["every_fragment_core_percent"] = everyFragment / (spanMs / 1000.0) * 100;
    state.counters["throttled_redraws"] = redraws;
    std::printf(
        "20,000 characters in 2,000 fragments over 10 s: %.1f %% of a core throttled (%d redraws), %.1f %% "
        "redrawn at every fragment\n",
        throttled / (spanMs / 1000.0) * 100, redraws, everyFragment / (spanMs / 1000.0) * 100);
}
BENCHMARK(streamingWindow)->Name("askClaude/window/stream10s")->Iterations(1)->Unit(benchmark::kMillisecond);

double secondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

// The whole block (resize, our PNG writer, base64) against its time budget, and the PNG writing alone,
// ours against Qt's on the same resized picture: the resize both share would hide the writers' difference.
void imageBlock(benchmark::State &state)
{
    const QImage capture = ScreenCorpus::make(ScreenCorpus::Kind::interface, QSize(5120, 2880));
    const QImage resized = ImageOps::resize(capture, 2000, 1125).value_or(capture);
    double block = 0, ours = 0, qt = 0;
    for (auto _ : state) {
        block += secondsOf([&] { benchmark::DoNotOptimize(ClaudeImageBlock::make(capture)); });
        ours += secondsOf([&] { benchmark::DoNotOptimize(PngEncoder::encode(resized, 72)); });
        qt += secondsOf([&] {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            QImageWriter(&buffer, "png").write(resized);
            benchmark::DoNotOptimize(buffer.data());
        });
    }
    const double n = double(state.iterations());
    state.counters["block_ms"] = block / n * 1000;
    state.counters["png_ms"] = ours / n * 1000;
    state.counters["qt_png_ms"] = qt / n * 1000;
    state.counters["png_speedup"] = qt / ours;
    std::printf("image block of 5120x2880: %.0f ms; its PNG %.0f ms, with Qt's PNG writer %.0f ms (%.1fx)\n",
                block / n * 1000, ours / n * 1000, qt / n * 1000, qt / ours);
}
BENCHMARK(imageBlock)->Name("askClaude/imageBlock/5K")->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
