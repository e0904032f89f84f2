// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A recording started without a countdown: the time from the request (Return on the selection) until the
// recording's HUD says a start is pending, and until its first frame reaches the movie, on every core and on
// two busy ones, against the writer's own preparation (opening the encoder) in the same run. The frame
// stream is a stand-in feeding 1080p frames at 60 a second from its own thread, so only the recorder's own
// start is measured. With a sound server (PulseAudio, or PipeWire's pulse server, and a default input) the
// microphone case records it too: the request to the first sound the real source hands over, and how long
// the request holds the interface thread.
#include "BenchMedian.h"
#include "core/CapturePreferences.h"
#include "core/DefaultsStore.h"
#include "core/Preferences.h"
#include "core/RecordingPreferences.h"
#include "media/StreamWriter.h"
#include "platform/linux/PulseAudioSource.h"
#include "recording/Recorder.h"
#include "recording/RecordingDelivery.h"
#include "recording/RecordingDoubles.h"
#include "support/FakeApplicationShell.h"
#include "support/FakeDisplayCatalog.h"
#include "support/FakeHistoryService.h"
#include "support/FakeUploadService.h"
#include "support/ShellDoubles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sched.h>

#include <atomic>
#include <thread>

namespace quillo {
namespace {

using namespace std::chrono_literals;

const QSize frameSize(1920, 1080);

// Frames at 60 a second from a thread of its own, once started; firstFrame gets the host time of the
// first one handed to the recorder.
class PacedStream final : public FrameStream
{
public:
    explicit PacedStream(std::atomic<qint64> &firstFrame) : m_firstFrame(firstFrame) {}
    ~PacedStream() override { stop(); }
    void prepare(std::function<void(Preparation)> done) override { done({}); }
    QString restoreToken() const override { return {}; }
    QString start(Sink sink) override
    {
        m_running = true;
        m_thread = std::thread([this, sink = std::move(sink)] {
            QImage frame(frameSize, QImage::Format_RGB32);
            for (int i = 0; m_running; ++i) {
                frame.fill(QColor::fromHsv(i * 7 % 360, 160, 200));
                const HostTime now = HostClock::now();
                sink(StreamFrame{frame, now});
                qint64 none = 0;
                m_firstFrame.compare_exchange_strong(none, now.count());
                std::this_thread::sleep_for(16ms);
            }
        });
        return {};
    }
    void stop() override
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    quint64 droppedFrames() const override { return 0; }

private:
    std::atomic<qint64> &m_firstFrame;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};

class PacedStreams final : public FrameStreamBackend
{
public:
    bool excludesOwnWindows() const override { return true; }
    std::unique_ptr<FrameStream> open(const FrameStream::Options &) override
    {
        return std::make_unique<PacedStream>(firstFrame);
    }
    std::atomic<qint64> firstFrame{0};
};

// The real sound server's sources; firstSound gets the host time the first run of samples was handed over.
class TimedSounds final : public AudioSourceBackend
{
public:
    std::unique_ptr<AudioSource> open(AudioSource::Kind kind) override
    {
        auto source = m_server.open(kind);
        return std::make_unique<Relay>(std::move(source), firstSound);
    }
    std::atomic<qint64> firstSound{0};

private:
    // Hands the server's samples on, noting when the first came.
    class Relay final : public AudioSource
    {
    public:
        Relay(std::unique_ptr<AudioSource> source, std::atomic<qint64> &first)
            : m_source(std::move(source)), m_first(first)
        {
        }
        QString start(Sink sink) override
        {
            return m_source->start([this, sink = std::move(sink)](AudioChunk chunk) {
                qint64 none = 0;
                m_first.compare_exchange_strong(none, HostClock::now().count());
                sink(std::move(chunk));
            });
        }
        void stop() override { m_source->stop(); }

    private:
        std::unique_ptr<AudioSource> m_source;
        std::atomic<qint64> &m_first;
    };
    PulseAudioBackend m_server;
};

// Busy threads as other programs would be, all on the cores the process is kept to.
class Load
{
public:
    explicit Load(int threads)
    {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] {
                volatile double x = 1;
                while (m_running)
                    x = x * 1.0000001 + 1e-9;
            });
    }
    ~Load()
    {
        m_running = false;
        for (std::thread &thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_running{true};
    std::vector<std::thread> m_threads;
};

// Keeps the process on its first cores (0: all of them) while it lives.
class Cores
{
public:
    explicit Cores(int count)
    {
        sched_getaffinity(0, sizeof(m_previous), &m_previous);
        if (count == 0)
            return;
        cpu_set_t few;
        CPU_ZERO(&few);
        for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < count; ++cpu)
            if (CPU_ISSET(cpu, &m_previous)) {
                CPU_SET(cpu, &few);
                ++kept;
            }
        sched_setaffinity(0, sizeof(few), &few);
    }
    ~Cores() { sched_setaffinity(0, sizeof(m_previous), &m_previous); }

private:
    cpu_set_t m_previous{};
};

DisplayInfo display()
{
    DisplayInfo info;
    info.id = 1;
    info.frame = QRectF(QPointF(0, 0), frameSize);
    info.scale = 1;
    info.name = QStringLiteral("bench");
    return info;
}

void runEventsUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limit.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// cores: 0 for all; busy: threads of load on them; microphone: with the sound server's.
void BM_StartToFirstFrame(benchmark::State &state, int cores, int busy, bool microphone)
{
    const Cores kept(cores);
    const Load load(busy);
    QTemporaryDir dir;
    DefaultsStore store(dir.filePath(QStringLiteral("settings.json")));
    Preferences prefs(store);
    prefs.recording().setRecordCountdown(false);
    prefs.recording().setRecordMicrophone(microphone);
    prefs.recording().setRecordSystemAudio(false);
    TimedSounds sounds;
    prefs.capture().setExportLocation(dir.filePath(QStringLiteral("export")));
    test::FakeHistoryService history;
    test::FakeUploadService uploads;
    test::FakeQuickAccessService quickAccess;
    test::FakeApplicationShell shell;
    test::FakeNotices notices;
    test::FakeCountdown countdown;
    test::FakeDisplayCatalog displays({display()});
    PacedStreams frames;
    RecordingDelivery delivery({.prefs = prefs.recording(),
                                .capturePrefs = prefs.capture(),
                                .history = history,
                                .uploads = uploads,
                                .quickAccess = [&]() -> QuickAccessService & { return quickAccess; },
                                .shell = shell,
                                .notices = notices,
                                .frontApp = [] { return std::optional<QString>(); }});
    std::vector<double> pending, firstFrame, prepare, held, firstSound;
    for (auto _ : state) {
        Recorder recorder({.prefs = prefs.recording(),
                           .capturePrefs = prefs.capture(),
                           .displays = displays,
                           .frames = frames,
                           .audio = microphone ? &sounds : nullptr,
                           .countdown = countdown,
                           .notices = notices,
                           .delivery = delivery,
                           .mediaFolder = dir.filePath(QStringLiteral("media")),
                           .parts = {}});
        frames.firstFrame = 0;
        sounds.firstSound = 0;
        QElapsedTimer timer;
        timer.start();
        const HostTime requested = HostClock::now();
        recorder.startRecording(1, QRectF(QPointF(0, 0), frameSize), false);
        held.push_back(double(timer.nsecsElapsed()) / 1e6);
        pending.push_back(recorder.isStarting() ? double(timer.nsecsElapsed()) / 1e6 : -1);
        runEventsUntil(
            [&] { return frames.firstFrame.load() != 0 && (!microphone || sounds.firstSound.load()); }, 30s);
        if (microphone && !recorder.isRecording() && !recorder.isStarting()) {
            state.SkipWithError("the recording did not start");
            break;
        }
        firstFrame.push_back(HostClock::seconds(HostTime{frames.firstFrame.load()} - requested) * 1000);
        if (microphone && sounds.firstSound.load() == 0) {
            state.SkipWithError("no sound came: is there a sound server with a default input?");
            break;
        }
        firstSound.push_back(HostClock::seconds(HostTime{sounds.firstSound.load()} - requested) * 1000);
        recorder.setDiscard(true);
        recorder.stopRecording();
        runEventsUntil([&] { return recorder.finishing() == 0; }, 30s);

        MovieSettings settings;
        settings.size = frameSize;
        settings.fps = 60;
        timer.restart();
        auto writer = StreamWriter::prepare(settings);
        prepare.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // The pending state is the recorder's own at the request; the HUD panel shows it on the next turn of
    // the event loop.
    state.counters["pending_shown_ms"] = median(pending);
    state.counters["first_frame_ms"] = median(firstFrame);
    state.counters["writer_prepare_ms"] = median(prepare);
    state.counters["x_prepare"] = median(prepare) > 0 ? median(firstFrame) / median(prepare) : 0;
    // How long the request kept the interface thread from its events.
    state.counters["request_held_ms"] = median(held);
    if (microphone)
        state.counters["first_sound_ms"] = median(firstSound);
}

BENCHMARK_CAPTURE(BM_StartToFirstFrame, all_cores_idle, 0, 0, false)
    ->Name("recording/start_to_first_frame/all_cores_idle")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartToFirstFrame, two_cores_busy, 2, 2, false)
    ->Name("recording/start_to_first_frame/two_cores_busy")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartToFirstFrame, microphone_idle, 0, 0, true)
    ->Name("recording/start_to_first_sound/microphone/all_cores_idle")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartToFirstFrame, microphone_busy, 2, 2, true)
    ->Name("recording/start_to_first_sound/microphone/two_cores_busy")
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillo

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
