// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Recording under X with the overlays: the recorder's path (the X11 frame stream into StreamWriter, and with
// overlays the recording's extras and their compositor on the writer) recording an animated client while a
// user clicks, types and moves the pointer through XTest. Every overlay on (cursor, click rings, auto-zoom,
// keystroke pill) against none, alternating in one run; and the time from a key press to the first composed
// frame that shows its pill and to the pill's panel drawn on the screen (see README.md, "Recording").
#include "AnimatedClient.h"
#include "PlainEncode.h"
#include "RecordingSpan.h"
#include "XTestInput.h"
#include "media/FrameCompositor.h"
#include "media/StreamWriter.h"
#include "platform/x11/X11InputMonitor.h"
#include "platform/x11/X11WindowSystem.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbFrameStream.h"
#include "recording/KeystrokeHUD.h"
#include "recording/KeystrokeHUDView.h"
#include "recording/OverlayCompositor.h"
#include "recording/Recorder.h"
#include "recording/RecordingExtras.h"
#include "recording/RecordingNotices.h"
#include "ui/HUDWindow.h"

#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

namespace quillo {
namespace {

using namespace std::chrono_literals;

double hostSeconds()
{
    return HostClock::seconds(HostClock::now());
}

// Toasts are kept: one means the overlays could not run as asked (no input monitor).
class KeptNotices final : public RecordingNotices
{
public:
    void show(const QString &title, const std::optional<QString> &, const QString &, double) override
    {
        toasts << title;
    }
    void dismiss() override {}
    void playBegin() override {}
    void playEnd() override {}
    int beginSoundMilliseconds() const override { return 0; }

    QStringList toasts;
};

// The recording's compositor as the writer sees it: counts the frames it composes and those it skips, and
// stamps the first frame whose pill came after a key press (the pill's row differs from the screen's).
class ProbedCompositor final : public FrameCompositor
{
public:
    explicit ProbedCompositor(std::shared_ptr<OverlayCompositor> inner) : m_inner(std::move(inner)) {}

    QImage render(const QImage &screen, double now, QSize outputSize) override
    {
        const QImage pill = m_inner->pill();
        QImage frame = m_inner->render(screen, now, outputSize);
        record(!frame.isNull(), !frame.isNull() && showsPill(frame, 0, screen, pill));
        return frame;
    }

    // As the writer asks for it: in bands, each looked at as it passes.
    bool renderRows(const QImage &screen, double now, QSize outputSize, const RowSink &rows) override
    {
        const QImage pill = m_inner->pill();
        bool pillShown = false;
        const bool made = m_inner->renderRows(screen, now, outputSize, [&](int firstRow, const QImage &band) {
            pillShown = pillShown || showsPill(band, firstRow, screen, pill);
            rows(firstRow, band);
        });
        record(made, pillShown);
        return made;
    }

    void prepare(QSize outputSize) override { m_inner->prepare(outputSize); }

    // A key goes down now (host-clock seconds); the next frame with a newer pill is its answer.
    void pressed(double at) { m_pressedAt = at; }
    bool answered() const { return std::isnan(m_pressedAt.load()); }
    void giveUp() { m_pressedAt = std::nan(""); }
    bool lastHadPill() const { return m_lastHadPill; }
    quint64 composed() const { return m_composed; }
    quint64 skipped() const { return m_skipped; }
    std::vector<double> latencies() const
    {
        std::lock_guard lock(m_mutex);
        return m_latencies;
    }

private:
    void record(bool made, bool pill)
    {
        const double done = hostSeconds();
        if (!made) {
            ++m_skipped;
            return;
        }
        ++m_composed;
        m_lastHadPill = pill;
        const double pressed = m_pressedAt.load();
        if (pill && !std::isnan(pressed) && m_inner->pillTime() >= pressed) {
            std::lock_guard lock(m_mutex);
            m_latencies.push_back(done - pressed);
            m_pressedAt = std::nan("");
        }
    }

    // Zoomed out (no clicks), the composed frame equals the screen except where the pill is drawn: the
    // pill's middle row, when among rows (the frame's from firstRow down), differs from the screen's.
    bool showsPill(const QImage &rows, int firstRow, const QImage &screen, const QImage &pill) const
    {
        if (pill.isNull() || screen.width() != rows.width())
            return false;
        const QPoint place = OverlayCompositor::pillPlace(screen.size(), pill.size(), m_inner->scale());
        const int y = place.y() + pill.height() / 2;
        if (y < firstRow || y >= firstRow + rows.height() || y >= screen.height())
            return false;
        const auto *ours = reinterpret_cast<const QRgb *>(rows.constScanLine(y - firstRow));
        const auto *theirs = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
        int differing = 0;
        const int from = std::max(0, place.x()), to = std::min(rows.width(), place.x() + pill.width());
        for (int x = from; x < to; ++x)
            differing += (ours[x] & 0xffffff) != (theirs[x] & 0xffffff);
        return differing > (to - from) / 2;
    }

    std::shared_ptr<OverlayCompositor> m_inner;
    std::atomic<double> m_pressedAt{std::nan("")};
    std::atomic<bool> m_lastHadPill{false};
    std::atomic<quint64> m_composed{0};
    std::atomic<quint64> m_skipped{0};
    mutable std::mutex m_mutex;
    std::vector<double> m_latencies;
};

// One recording of the region at the screen's top-left corner, put together as the recorder does: the
// stream's cursor and click rings drawn on the capture thread, the extras' compositor on the writer.
class OverlayRecording
{
public:
    struct Outcome
    {
        quint64 delivered = 0;
        quint64 droppedStream = 0;
        quint64 droppedWriter = 0;
        quint64 composed = 0;
        quint64 skippedCompositor = 0;
    };

    // windows: the panels shown on the screen (left out of the recording as the recorder's are); null: none.
    OverlayRecording(QSize size, int fps, bool overlays, bool clickRings, const QString &path,
                     WindowSystem *windows = nullptr)
    {
        m_settings.size = size;
        m_settings.fps = fps;
        m_path = path;
        // As the recorder does at its countdown: the encoder opens now, the file at the start.
        auto writer = StreamWriter::prepare(m_settings);
        if (!writer) {
            m_problem = writer.error().userText;
            return;
        }
        m_writer = std::move(*writer);
        FrameStream::Options options;
        options.pixels = QRect(QPoint(0, 0), size);
        options.fps = fps;
        options.showCursor = overlays;
        options.showClicks = clickRings;
        // Qt's connection owns our panels' capture marks.
        const auto qt = windows ? XcbConnection::fromApplication() : nullptr;
        m_stream =
            std::make_unique<XcbFrameStream>(QByteArray(), qt ? qt->get() : nullptr, options.pixels, options);
        if (!overlays)
            return;
        const QRectF region(QPointF(0, 0), QSizeF(size));
        auto compositor = std::make_shared<OverlayCompositor>(size, 1.0, region.topLeft());
        // The recorder fills its frames during the countdown, with the encoder's preparation.
        compositor->prepare(size);
        m_extras = std::make_unique<RecordingExtras>(
            compositor, region, 1.0,
            RecordingExtras::Needs{
                .input = &m_input, .windows = windows, .notices = m_notices, .clock = hostSeconds});
        m_probe = std::make_shared<ProbedCompositor>(compositor);
    }

    QString start()
    {
        if (!m_problem.isEmpty())
            return m_problem;
        if (Result<void> started = m_writer->start(m_path, m_settings); !started)
            return started.error().userText;
        if (m_extras) {
            m_extras->start(true, true);
            if (!m_notices.toasts.isEmpty())
                return m_notices.toasts.join(QStringLiteral("; "));
            m_writer->setCompositor(m_probe);
        }
        StreamWriter *writer = m_writer.get();
        return m_stream->start([this, writer](StreamFrame frame) {
            ++m_delivered;
            writer->appendFrame(VideoSample{std::move(frame.image), frame.hostTime});
        });
    }

    // Stops as the recorder does and waits for the finished file.
    Outcome stop()
    {
        if (m_extras)
            m_extras->stop();
        m_stream->stop();
        (void)m_writer->finish(HostClock::now()).result();
        return {m_delivered, m_stream->droppedFrames(), m_writer->droppedFrames(),
                m_probe ? m_probe->composed() : 0, m_probe ? m_probe->skipped() : 0};
    }

    ProbedCompositor *probe() const { return m_probe.get(); }
    HUDWindow *pillPanel() const
    {
        return m_extras && m_extras->keys() ? m_extras->keys()->panel() : nullptr;
    }

private:
    QString m_problem;
    MovieSettings m_settings;
    QString m_path;
    KeptNotices m_notices;
    X11InputMonitorBackend m_input;
    std::unique_ptr<StreamWriter> m_writer;
    std::unique_ptr<XcbFrameStream> m_stream;
    std::unique_ptr<RecordingExtras> m_extras;
    std::shared_ptr<ProbedCompositor> m_probe;
    std::atomic<quint64> m_delivered{0};
};

// The pill's panel as the user sees it: a thread on a connection of its own reads the screen where a pill of
// one letter shows, and stamps the first read after a key press that holds it (white text on the dark
// capsule; the animated client under it is one colour at a time, never both).
class PanelWatch
{
public:
    explicit PanelWatch(QRect area) : m_area(area), m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_thread = std::thread([this] { run(); });
    }
    ~PanelWatch()
    {
        m_stop = true;
        m_thread.join();
        xcb_disconnect(m_connection);
    }
    PanelWatch(const PanelWatch &) = delete;
    PanelWatch &operator=(const PanelWatch &) = delete;

    // Where a pill of one letter shows on the screen: the middle of the panel's strip, 28 points above its
    // bottom. Found without measuring text, which would load the fonts the first pill waits for.
    static QRect pillArea(const HUDWindow &panel)
    {
        const QRect strip = panel.geometry();
        const QSize area(80, 40);
        return QRect(QPoint(strip.center().x() - area.width() / 2,
                            strip.bottom() + 1 - KeystrokeHUDView::bottomPadding - area.height()),
                     area);
    }

    void pressed(double at) { m_pressedAt = at; }
    bool answered() const { return std::isnan(m_pressedAt.load()); }
    void giveUp() { m_pressedAt = std::nan(""); }
    bool showing() const { return m_showing; }
    double lastLatency() const { return m_lastLatency; }

private:
    void run()
    {
        while (!m_stop) {
            const bool shown = showsPill();
            const double done = hostSeconds();
            m_showing = shown;
            const double pressed = m_pressedAt.load();
            if (shown && !std::isnan(pressed)) {
                m_lastLatency = done - pressed;
                m_pressedAt = std::nan("");
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    bool showsPill()
    {
        xcb_get_image_reply_t *reply = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(m_area.x()),
                          int16_t(m_area.y()), uint16_t(m_area.width()), uint16_t(m_area.height()), ~0u),
            nullptr);
        if (!reply)
            return false;
        const int count = xcb_get_image_data_length(reply) / 4;
        const auto *pixels = reinterpret_cast<const quint32 *>(xcb_get_image_data(reply));
        int white = 0, dark = 0;
        for (int i = 0; i < count && reply->depth >= 24; ++i) {
            const int r = qRed(pixels[i]), g = qGreen(pixels[i]), b = qBlue(pixels[i]);
            white += std::min({r, g, b}) >= 200;
            dark += std::max({r, g, b}) <= 70;
        }
        std::free(reply);
        return white >= 4 && dark >= 40;
    }

    const QRect m_area;
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_showing{false};
    std::atomic<double> m_pressedAt{std::nan("")};
    std::atomic<double> m_lastLatency{0};
};

// Runs the main thread's events (the input monitor's) for a span.
void runEvents(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the main thread's events until done() holds (checked every millisecond) or the timeout passes.
bool runEventsUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    poll.start();
    if (done())
        return true;
    loop.exec();
    return done();
}

// A user at work: the pointer wanders, a key every 150 ms (the pill stays up), a click every second (rings,
// and the zoom heads there).
class BusyUser : public QObject
{
public:
    BusyUser(XTestInput &input, QSize size) : m_input(input), m_size(size)
    {
        m_move.callOnTimeout(this, [this] { step(); });
        m_move.start(50);
        m_key.callOnTimeout(this, [this] { m_input.type(char('a' + m_keys++ % 26)); });
        m_key.start(150);
        m_click.callOnTimeout(this, [this] { m_input.click(place()); });
        m_click.start(1000);
    }

private:
    QPoint place() const
    {
        const double a = m_steps * 0.05;
        return QPoint(int(m_size.width() * (0.5 + 0.35 * std::cos(a))),
                      int(m_size.height() * (0.5 + 0.35 * std::sin(1.3 * a))));
    }
    void step()
    {
        ++m_steps;
        m_input.moveTo(place());
    }

    XTestInput &m_input;
    QSize m_size;
    QTimer m_move, m_key, m_click;
    int m_steps = 0;
    int m_keys = 0;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Every overlay on against none, each recording the same client under the same user for the same span,
// alternating; processor time of the whole process from start to finished file.
void BM_OverlaysOnOff(benchmark::State &state, QSize size, int fps)
{
    AnimatedClient client(size, fps);
    XTestInput input;
    if (!input.isUsable()) {
        state.SkipWithError("the X server lacks XTest");
        return;
    }
    if (client.rootSize().width() < size.width() || client.rootSize().height() < size.height()) {
        state.SkipWithError("the X screen is smaller than the recording");
        return;
    }
    QTemporaryDir dir;
    const int span = recordingBenchSeconds();
    constexpr int rounds = 2;
    double cpu[2] = {0, 0};
    OverlayRecording::Outcome sum[2];
    for (auto _ : state) {
        for (int round = 0; round < 2 * rounds; ++round) {
            const bool on = round % 2 == 1;
            BusyUser user(input, size);
            OverlayRecording recording(size, fps, on, on, dir.filePath(QStringLiteral("overlays.mp4")));
            const double cpuStart = processCpuSeconds();
            if (const QString problem = recording.start(); !problem.isEmpty()) {
                state.SkipWithError(qPrintable(problem));
                return;
            }
            runEvents(std::chrono::seconds(span));
            const OverlayRecording::Outcome outcome = recording.stop();
            cpu[on] += processCpuSeconds() - cpuStart;
            sum[on].delivered += outcome.delivered;
            sum[on].droppedStream += outcome.droppedStream;
            sum[on].droppedWriter += outcome.droppedWriter;
            sum[on].composed += outcome.composed;
            sum[on].skippedCompositor += outcome.skippedCompositor;
            QFile::remove(dir.filePath(QStringLiteral("overlays.mp4")));
        }
    }
    const double seconds = double(span) * rounds;
    state.counters["expected_frames"] = double(span * fps);
    state.counters["off_frames"] = double(sum[0].delivered - sum[0].droppedWriter) / rounds;
    state.counters["on_frames"] = double(sum[1].composed) / rounds;
    state.counters["off_dropped_stream"] = double(sum[0].droppedStream);
    state.counters["off_dropped_writer"] = double(sum[0].droppedWriter);
    state.counters["on_dropped_stream"] = double(sum[1].droppedStream);
    state.counters["on_dropped_writer"] = double(sum[1].droppedWriter);
    state.counters["on_skipped_compositor"] = double(sum[1].skippedCompositor);
    state.counters["off_cpu_percent"] = 100 * cpu[0] / seconds;
    state.counters["on_cpu_percent"] = 100 * cpu[1] / seconds;
    state.counters["x_overlays"] = cpu[0] > 0 ? cpu[1] / cpu[0] : 0;
}

// A key pressed during a recording with auto-zoom and keystrokes on, to the end of the first composed frame
// handed to the writer that shows its pill, and to its panel drawn on the screen. Each press waits for the
// last pill to fade, then a random part of a frame, so presses fall anywhere between the writer's ticks.
void BM_KeyToPill(benchmark::State &state, QSize size, int fps)
{
    AnimatedClient client(size, fps);
    XTestInput input;
    if (!input.isUsable()) {
        state.SkipWithError("the X server lacks XTest");
        return;
    }
    if (!X11WindowSystem::isAvailable()) {
        state.SkipWithError("the pill's panel needs Qt on xcb");
        return;
    }
    X11WindowSystem windows;
    // The app has shown the tray and the recording's HUD panel before any key: a panel of the same kind is
    // up, so the pill's panel is not the process's first window.
    HUDWindow hud(QRect(QPoint(size.width() / 2 - 160, 40), QSize(320, 48)), HUDWindow::status, windows);
    hud.setContentWidget(new QLabel(QStringLiteral("00:00")));
    hud.orderFront();
    runEventsUntil([&hud] { return hud.windowHandle() && hud.windowHandle()->isExposed(); }, 5s);
    QTemporaryDir dir;
    constexpr int presses = 15;
    // Milliseconds a press, in order; NaN: no answer within a second.
    std::vector<double> movie(presses, std::nan("")), panel(presses, std::nan(""));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> phase(0, 1000 / fps);
    for (auto _ : state) {
        OverlayRecording recording(size, fps, true, false, dir.filePath(QStringLiteral("keys.mp4")),
                                   &windows);
        // The recorder's countdown comes between the recording's setting up and its first frame.
        runEvents(std::chrono::seconds(Recorder::countdownSeconds));
        if (const QString problem = recording.start(); !problem.isEmpty()) {
            state.SkipWithError(qPrintable(problem));
            return;
        }
        ProbedCompositor &probe = *recording.probe();
        PanelWatch watch(PanelWatch::pillArea(*recording.pillPanel()));
        runEventsUntil([&probe] { return probe.composed() > 0; }, 5s);
        for (int i = 0; i < presses; ++i) {
            runEventsUntil([&] { return !probe.lastHadPill() && !watch.showing(); }, 5s);
            runEvents(std::chrono::milliseconds(phase(random)));
            const double at = hostSeconds();
            probe.pressed(at);
            watch.pressed(at);
            input.type(char('a' + i % 26));
            runEventsUntil([&] { return probe.answered() && watch.answered(); }, 1s);
            if (probe.answered())
                movie[i] = probe.latencies().back() * 1000;
            if (watch.answered())
                panel[i] = watch.lastLatency() * 1000;
            probe.giveUp();
            watch.giveUp();
        }
        recording.stop();
    }
    std::fprintf(stderr, "key to pill, press by press (ms, movie/panel):");
    for (int i = 0; i < presses; ++i)
        std::fprintf(stderr, " %.1f/%.1f", movie[i], panel[i]);
    std::fprintf(stderr, "\n");
    const auto report = [&state](const std::string &prefix, std::vector<double> values) {
        const auto missing =
            std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); });
        state.counters[prefix + "unanswered"] = double(values.end() - missing);
        values.erase(missing, values.end());
        state.counters[prefix + "median_ms"] = median(values);
        state.counters[prefix + "max_ms"] =
            values.empty() ? 0 : *std::max_element(values.begin(), values.end());
        state.counters[prefix + "over_20ms"] =
            double(std::count_if(values.begin(), values.end(), [](double ms) { return ms > 20; }));
    };
    state.counters["presses"] = presses;
    report("", movie);
    report("panel_", panel);
}

BENCHMARK_CAPTURE(BM_OverlaysOnOff, 1080p60, QSize(1920, 1080), 60)
    ->Name("recording/x11_overlays_1080p60")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_KeyToPill, 1080p60, QSize(1920, 1080), 60)
    ->Name("recording/key_to_pill_1080p60")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
} // namespace quillo
