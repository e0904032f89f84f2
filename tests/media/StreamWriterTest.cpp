// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/StreamWriter.h"
#include "media/FrameCompositor.h"
#include "media/MediaProbe.h"
#include "media/MovieFrameReader.h"
#include "media/SyntheticMedia.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>

namespace quillo {
namespace {

using namespace std::chrono_literals;
using test::MediaProbe;
using test::SyntheticMedia;

const QSize frameSize(640, 360);
// How far a bar's colour may come back from the recorder's quality: every frame, however plain, gets the same
// quality, which leaves flat colours a few levels off (the bars are far further apart).
constexpr int barTolerance = 6;
// Synthetic host times lie far ahead of the real clock, so the writer's still-screen keyframes (which follow
// the real clock) never mix into the scripted frames.
const HostTime base = HostClock::now() + 10000s;

HostTime at(double seconds)
{
    return base + HostClock::fromSeconds(seconds);
}

struct Event
{
    enum class Kind { frame, incompleteFrame, systemAudio, microphone, pause, resume };
    Kind kind;
    double time;
};

std::vector<Event> framesEvery(double from, double to, double step, Event::Kind kind = Event::Kind::frame)
{
    std::vector<Event> events;
    for (double t = from; t < to - 1e-9; t += step)
        events.push_back({kind, t});
    return events;
}

std::vector<Event> concat(std::initializer_list<std::vector<Event>> parts)
{
    std::vector<Event> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Events sorted by time, frames before sound at the same time (a stable sort keeps the script's order).
std::vector<Event> byTime(std::vector<Event> events)
{
    std::stable_sort(events.begin(), events.end(),
                     [](const Event &a, const Event &b) { return a.time < b.time; });
    return events;
}

void play(StreamWriter &writer, const std::vector<Event> &events)
{
    int index = 0;
    for (const Event &event : events) {
        switch (event.kind) {
        case Event::Kind::frame:
        case Event::Kind::incompleteFrame: {
            while (!writer.isReadyForFrame())
                std::this_thread::sleep_for(1ms);
            VideoSample frame{SyntheticMedia::colourBars(frameSize, index++, true), at(event.time),
                              event.kind == Event::Kind::frame};
            ASSERT_TRUE(writer.appendFrame(std::move(frame)));
            break;
        }
        case Event::Kind::systemAudio:
            writer.appendAudio(
                SyntheticMedia::tone(AudioSample::Track::system, at(event.time), 48000, 2, event.time));
            break;
        case Event::Kind::microphone:
            writer.appendAudio(
                SyntheticMedia::tone(AudioSample::Track::microphone, at(event.time), 44100, 1, event.time));
            break;
        case Event::Kind::pause:
            writer.pause(at(event.time));
            break;
        case Event::Kind::resume:
            writer.resume(at(event.time));
            break;
        }
    }
}

Result<RecordedMovie> finished(StreamWriter &writer, std::optional<double> stop)
{
    auto future = writer.finish(stop ? std::optional(at(*stop)) : std::nullopt);
    future.waitForFinished();
    return future.result();
}

struct WriterCase
{
    const char *name;
    MovieSettings settings;
    std::vector<Event> events;
    std::optional<double> stop;
    QStringList codecs;
    QString videoTag;
    double duration;
    std::vector<double> frameTimes; // empty: not checked
};

MovieSettings settingsOf(MovieSettings::Container container, MovieSettings::Codec codec, int fps,
                         bool systemAudio = false, bool microphone = false)
{
    MovieSettings settings;
    settings.container = container;
    settings.codec = codec;
    settings.size = frameSize;
    settings.fps = fps;
    settings.systemAudio = systemAudio;
    settings.microphone = microphone;
    return settings;
}

std::vector<double> steps(double from, double to, double step)
{
    std::vector<double> times;
    for (double t = from; t < to - 1e-9; t += step)
        times.push_back(t);
    return times;
}

std::vector<WriterCase> writerCases()
{
    using C = MovieSettings::Container;
    using V = MovieSettings::Codec;
    using K = Event::Kind;
    const MovieSettings mp4 = settingsOf(C::mp4, V::h264, 30);
    return {
        {"H.264 in MP4, frames at their capture times",
         mp4,
         framesEvery(0, 1, 1.0 / 30),
         1.0,
         {"h264"},
         "avc1",
         1.0,
         steps(0, 1, 1.0 / 30)},
        {"HEVC in QuickTime",
         settingsOf(C::mov, V::hevc, 30),
         framesEvery(0, 0.5, 1.0 / 30),
         0.5,
         {"hevc"},
         "hvc1",
         0.5,
         steps(0, 0.5, 1.0 / 30)},
        {"a pause is cut out: a frame at its start is dropped, one at its end moves back by the pause",
         mp4,
         concat({framesEvery(0, 0.5, 0.1),
                 {{K::pause, 0.5}},
                 framesEvery(0.5, 2.5, 0.5),
                 {{K::resume, 2.5}},
                 framesEvery(2.5, 2.95, 0.1)}),
         3.0,
         {"h264"},
         "avc1",
         1.0,
         steps(0, 0.95, 0.1)},
        {"incomplete frames neither start the movie nor enter it",
         mp4,
         concat({framesEvery(0, 0.2, 0.1, K::incompleteFrame), framesEvery(0.2, 0.55, 0.1)}),
         0.6,
         {"h264"},
         "avc1",
         0.4,
         steps(0, 0.35, 0.1)},
        {"a frame not later than the last one written is dropped",
         mp4,
         concat({framesEvery(0, 0.25, 0.1), {{K::frame, 0.15}}, framesEvery(0.3, 0.35, 0.1)}),
         0.4,
         {"h264"},
         "avc1",
         0.4,
         {0, 0.1, 0.2, 0.3}},
        {"a still screen lasts until the stop time",
         mp4,
         framesEvery(0, 0.25, 0.1),
         10.2,
         {"h264"},
         "avc1",
         10.2,
         {0, 0.1, 0.2}},
        {"a stop more than an hour after the last frame is not believed",
         mp4,
         framesEvery(0, 0.25, 0.1),
         3700.0,
         {"h264"},
         "avc1",
         0.2 + 1.0 / 30,
         {0, 0.1, 0.2}},
        {"stopping while paused ends before the pause",
         mp4,
         concat({framesEvery(0, 0.55, 0.1), {{K::pause, 0.55}}, framesEvery(0.6, 1.0, 0.1)}),
         2.0,
         {"h264"},
         "avc1",
         0.55,
         steps(0, 0.55, 0.1)},
        {"system audio and microphone are tracks of their own; sound before the first frame and after the "
         "stop "
         "stays out",
         settingsOf(C::mov, V::h264, 30, true, true),
         // Sound stamped after the stop may still be on its way when the stop comes.
         byTime(concat({framesEvery(0, 1.0, 1.0 / 30), framesEvery(-0.3, 1.1, 0.01, K::systemAudio),
                        framesEvery(-0.3, 1.1, 0.01, K::microphone)})),
         1.0,
         {"h264", "aac", "aac"},
         "avc1",
         1.0,
         {}},
    };
}

TEST(StreamWriterTest, WritesWhatTheScriptSaysAsAnIndependentReaderSeesIt)
{
    for (const WriterCase &c : writerCases()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path =
            dir.filePath(c.settings.container == MovieSettings::Container::mov ? "m.mov" : "m.mp4");
        auto writer = StreamWriter::create(path, c.settings);
        ASSERT_TRUE(writer) << writer.error().detail.toStdString();
        play(**writer, c.events);
        const auto movie = finished(**writer, c.stop);
        ASSERT_TRUE(movie) << movie.error().detail.toStdString();
        EXPECT_EQ(movie->path, path);
        EXPECT_NEAR(movie->duration, c.duration, 0.002);
        EXPECT_FALSE(movie->interruption);
        EXPECT_FALSE(QFile::exists(path + ".writing"));

        const test::ProbedMovie probed = MediaProbe::probe(path);
        ASSERT_TRUE(probed.readable);
        QStringList codecs;
        for (const auto &stream : probed.streams)
            codecs << stream.codec;
        EXPECT_EQ(codecs, c.codecs);
        const test::ProbedStream &video = probed.streams.front();
        EXPECT_EQ(video.codecTag, c.videoTag);
        EXPECT_EQ(video.width, 640);
        EXPECT_EQ(video.height, 360);
        EXPECT_EQ(video.colourSpace, "smpte170m");
        EXPECT_EQ(video.colourRange, "tv");
        // The sound encoder's priming (1024 samples) moves both tracks later by as much, keeping them in
        // step.
        const double priming = c.settings.systemAudio ? 1024.0 / 48000 : 0;
        EXPECT_NEAR(probed.duration, c.duration + priming, 0.005);
        if (!c.frameTimes.empty()) {
            ASSERT_EQ(probed.videoFrameTimes.size(), c.frameTimes.size());
            for (std::size_t i = 0; i < c.frameTimes.size(); ++i)
                EXPECT_NEAR(probed.videoFrameTimes[i], c.frameTimes[i], 0.001) << "frame " << i;
        }
        if (c.settings.systemAudio) {
            EXPECT_EQ(probed.streams[1].channels, 2);
            EXPECT_EQ(probed.streams[1].sampleRate, 48000);
            EXPECT_EQ(probed.streams[2].channels, 1);
            EXPECT_EQ(probed.streams[2].sampleRate, 48000);
            EXPECT_GT(probed.audioEnd, 0.95);
            // The last packet may be shorter than its 1024 samples; ffprobe counts it whole.
            EXPECT_LE(probed.audioEnd, 1.0 + 2 * priming + 1e-3);
        }

        auto reader = MovieFrameReader::open(path);
        ASSERT_TRUE(reader);
        const auto frame = (*reader)->frame(0.01);
        ASSERT_TRUE(frame);
        EXPECT_LE(SyntheticMedia::maxBarError(frame->image), barTolerance);
    }
}

TEST(StreamWriterTest, KeyframesComeAtLeastEverySecond)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keys.mp4");
    MovieSettings settings = settingsOf(MovieSettings::Container::mp4, MovieSettings::Codec::h264, 60);
    auto writer = StreamWriter::create(path, settings);
    ASSERT_TRUE(writer);
    // A 10 fps capture: x264's own interval of 60 frames would be six seconds.
    play(**writer, framesEvery(0, 4, 0.1));
    ASSERT_TRUE(finished(**writer, 4.0));
    const test::ProbedMovie probed = MediaProbe::probe(path);
    double lastKey = -1;
    for (std::size_t i = 0; i < probed.videoFrameTimes.size(); ++i) {
        if (!probed.videoKeyframes[i])
            continue;
        if (lastKey >= 0) {
            EXPECT_LE(probed.videoFrameTimes[i] - lastKey, 1.0 + 1e-3);
        }
        lastKey = probed.videoFrameTimes[i];
    }
    EXPECT_GE(lastKey, 3.0);
}

void markReleased(void *flag)
{
    static_cast<std::atomic<bool> *>(flag)->store(true);
}

// A capture lends frames from a pool of three; a writer that held on to its last frame kept a third of the
// pool, and the capture dropped frames at the first hitch. The frame goes back once it is converted, and a
// still screen is written again each second from the track's own copy.
TEST(StreamWriterTest, AFrameGoesBackOnceConvertedAndAStillScreenIsStillWrittenEachSecond)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lent.mp4");
    auto writer =
        StreamWriter::create(path, settingsOf(MovieSettings::Container::mp4, MovieSettings::Codec::h264, 30));
    ASSERT_TRUE(writer);
    const QImage bars = SyntheticMedia::colourBars(frameSize);
    std::atomic<bool> released{false};
    const HostTime start = HostClock::now();
    {
        QImage lent(bars.constBits(), bars.width(), bars.height(), bars.bytesPerLine(), bars.format(),
                    &markReleased, &released);
        ASSERT_TRUE((*writer)->appendFrame({std::move(lent), start, true}));
    }
    ASSERT_TRUE(test::waitUntil([&] { return released.load(); }));
    ASSERT_TRUE(test::waitUntil([&] { return HostClock::now() - start > 2200ms; }, 10000));
    auto future = (*writer)->finish(HostClock::now());
    future.waitForFinished();
    ASSERT_TRUE(future.result());

    const test::ProbedMovie probed = MediaProbe::probe(path);
    ASSERT_GE(probed.videoFrameTimes.size(), 3u);
    for (std::size_t i = 0; i < probed.videoFrameTimes.size(); ++i)
        EXPECT_TRUE(probed.videoKeyframes[i]) << i;
    // Every second by the writer's still-screen poll, late only by the machine's load.
    EXPECT_GE(probed.videoFrameTimes[1] - probed.videoFrameTimes[0], 0.99);
    EXPECT_LE(probed.videoFrameTimes[1] - probed.videoFrameTimes[0], 1.8);
    auto reader = MovieFrameReader::open(path);
    ASSERT_TRUE(reader);
    const auto last = (*reader)->frame(probed.videoFrameTimes.back());
    ASSERT_TRUE(last);
    EXPECT_LE(SyntheticMedia::maxBarError(last->image), barTolerance);
}

TEST(StreamWriterTest, SoundFromADriftingClockStaysContinuousAndInStepWithTheHostClock)
{
    // A sound card whose clock runs 1% slow or fast: 10 ms of samples by its clock take 10.1 ms (or 9.9 ms)
    // of host time. Left alone the track would end 80 ms off after 8 s; it keeps to the host clock within the
    // writer's 20 ms tolerance, with no gap anywhere.
    for (const double period : {0.0101, 0.0099}) {
        SCOPED_TRACE(period);
        QTemporaryDir dir;
        const QString path = dir.filePath("drift.mp4");
        auto writer = StreamWriter::create(
            path, settingsOf(MovieSettings::Container::mp4, MovieSettings::Codec::h264, 30, true, false));
        ASSERT_TRUE(writer);
        std::vector<Event> frames = framesEvery(0, 8.0, 0.1);
        std::vector<Event> sound;
        for (int k = 0; k * period < 8.0; ++k)
            sound.push_back({Event::Kind::systemAudio, k * period});
        play(**writer, byTime(concat({frames, sound})));
        ASSERT_TRUE(finished(**writer, 8.0));
        const test::ProbedMovie probed = MediaProbe::probe(path);
        const double priming = 1024.0 / 48000;
        EXPECT_NEAR(probed.audioEnd - priming, 8.0, 0.035);
        EXPECT_LT(probed.audioGap, 1e-3);
    }
}

TEST(StreamWriterTest, FinishingBeforeAnyCompleteFrameWritesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.mp4");
    auto writer =
        StreamWriter::create(path, settingsOf(MovieSettings::Container::mp4, MovieSettings::Codec::h264, 30));
    ASSERT_TRUE(writer);
    play(**writer, framesEvery(0, 0.3, 0.1, Event::Kind::incompleteFrame));
    const auto movie = finished(**writer, 1.0);
    ASSERT_FALSE(movie);
    EXPECT_EQ(movie.error().userText, "No frames were captured.");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(path + ".writing"));
}

TEST(StreamWriterTest, AFullQueueDropsFramesAndCountsThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("drops.mp4");
    MovieSettings settings = settingsOf(MovieSettings::Container::mp4, MovieSettings::Codec::h264, 60);
    settings.size = QSize(1920, 1080);
    auto writer = StreamWriter::create(path, settings);
    ASSERT_TRUE(writer);
    const QImage image = SyntheticMedia::colourBars(settings.size);
    int accepted = 0;
    for (int i = 0; i < 60; ++i)
        accepted += (*writer)->appendFrame({image, at(i / 60.0), true}) ? 1 : 0;
    EXPECT_GE(accepted, 2);
    EXPECT_LT(accepted, 60);
    EXPECT_EQ((*writer)->droppedFrames(), quint64(60 - accepted));
    const auto movie = finished(**writer, std::nullopt);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->droppedFrames, quint64(60 - accepted));
    EXPECT_EQ(int(MediaProbe::probe(path).videoFrameTimes.size()), accepted);
}

TEST(StreamWriterTest, CancellingRemovesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cancelled.mp4");
    {
        auto writer = StreamWriter::create(
            path, settingsOf(MovieSettings::Container::mp4, MovieSettings::Codec::h264, 30));
        ASSERT_TRUE(writer);
        play(**writer, framesEvery(0, 0.5, 0.1));
        (*writer)->cancel();
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(path + ".writing"));
}

// A recording's writer is prepared during its countdown: the encoder opens and runs through its first
// pictures then, but the file is made only at the start, and what the warm-up encoded never reaches it.
// Started with another picture than the one prepared (the display changed meanwhile), the movie has the
// picture it was started with.
TEST(StreamWriterTest, APreparedWriterMakesItsFileAtTheStartWithThePictureItStartsWith)
{
    using C = MovieSettings::Container;
    using V = MovieSettings::Codec;
    struct Case
    {
        const char *name;
        MovieSettings prepared;
        MovieSettings started;
        QString codec;
    };
    MovieSettings smaller = settingsOf(C::mp4, V::h264, 30);
    smaller.size = QSize(320, 180);
    const Case cases[] = {
        {"as prepared", settingsOf(C::mp4, V::h264, 30), settingsOf(C::mp4, V::h264, 30), "h264"},
        {"another size", smaller, settingsOf(C::mp4, V::h264, 30), "h264"},
        {"another codec and rate", settingsOf(C::mov, V::h264, 60), settingsOf(C::mov, V::hevc, 30), "hevc"},
        {"sound tracks added at the start", settingsOf(C::mp4, V::h264, 30),
         settingsOf(C::mp4, V::h264, 30, true, true), "h264"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(c.started.container == C::mov ? "m.mov" : "m.mp4");
        auto writer = StreamWriter::prepare(c.prepared);
        ASSERT_TRUE(writer) << writer.error().detail.toStdString();
        EXPECT_TRUE(QDir(dir.path()).isEmpty()) << "a file before the start";
        ASSERT_TRUE((*writer)->start(path, c.started));
        play(**writer, framesEvery(0, 0.35, 0.1));
        ASSERT_TRUE(finished(**writer, 0.4));

        const test::ProbedMovie probed = MediaProbe::probe(path);
        ASSERT_TRUE(probed.readable);
        const test::ProbedStream &video = probed.streams.front();
        EXPECT_EQ(video.codec, c.codec);
        EXPECT_EQ(QSize(video.width, video.height), frameSize);
        EXPECT_EQ(int(probed.streams.size()), c.started.systemAudio ? 3 : 1);
        const std::vector<double> times{0, 0.1, 0.2, 0.3};
        ASSERT_EQ(probed.videoFrameTimes.size(), times.size());
        for (std::size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(probed.videoFrameTimes[i], times[i], 0.001) << "frame " << i;
        ASSERT_FALSE(probed.videoKeyframes.empty());
        EXPECT_TRUE(probed.videoKeyframes.front());
        auto reader = MovieFrameReader::open(path);
        ASSERT_TRUE(reader);
        const auto frame = (*reader)->frame(0.01);
        ASSERT_TRUE(frame);
        EXPECT_LE(SyntheticMedia::maxBarError(frame->image), barTolerance)
            << "the warm-up's grey in the movie";
    }
}

// Draws a flat colour and counts its calls; the writer calls it on its own thread.
class FlatCompositor : public FrameCompositor
{
public:
    explicit FlatCompositor(QColor colour) : m_colour(colour) {}
    QImage render(const QImage &screen, double, QSize outputSize) override
    {
        m_calls.fetch_add(1);
        m_lastScreenWidth = screen.width();
        return SyntheticMedia::flat(outputSize, m_colour);
    }
    int calls() const { return m_calls.load(); }
    std::atomic<int> m_lastScreenWidth{0};

private:
    QColor m_colour;
    std::atomic<int> m_calls{0};
};

TEST(StreamWriterTest, AnAttachedCompositorDrawsEveryFrameOnTheWritersTimerAndASecondOneIsIgnored)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("composited.mp4");
    auto writer =
        StreamWriter::create(path, settingsOf(MovieSettings::Container::mp4, MovieSettings::Codec::h264, 20));
    ASSERT_TRUE(writer);
    auto first = std::make_shared<FlatCompositor>(QColor(16, 200, 16));
    auto second = std::make_shared<FlatCompositor>(QColor(200, 16, 16));
    // Real host times: the timer follows the real clock.
    ASSERT_TRUE((*writer)->appendFrame({SyntheticMedia::colourBars(frameSize), HostClock::now(), true}));
    (*writer)->setCompositor(first);
    (*writer)->setCompositor(second);
    ASSERT_TRUE(test::waitUntil([&] { return first->calls() >= 10; }));
    auto future = (*writer)->finish(HostClock::now());
    future.waitForFinished();
    ASSERT_TRUE(future.result());
    EXPECT_EQ(second->calls(), 0);
    EXPECT_EQ(first->m_lastScreenWidth.load(), frameSize.width());

    const test::ProbedMovie probed = MediaProbe::probe(path);
    // The first frame came straight from the capture; the rest from the compositor, 20 a second.
    EXPECT_GE(int(probed.videoFrameTimes.size()), 10);
    const double span = probed.videoFrameTimes.back() - probed.videoFrameTimes[1];
    EXPECT_NEAR(span / (probed.videoFrameTimes.size() - 2), 0.05, 0.01);
    auto reader = MovieFrameReader::open(path);
    ASSERT_TRUE(reader);
    const auto last = (*reader)->frame(probed.videoFrameTimes.back());
    ASSERT_TRUE(last);
    EXPECT_GT(last->image.pixelColor(320, 180).green(), 150);
    EXPECT_LT(last->image.pixelColor(320, 180).red(), 60);
}

// Remembers the top-left colour of the last screen it was given.
class ScreenWatcher : public FrameCompositor
{
public:
    QImage render(const QImage &screen, double, QSize outputSize) override
    {
        m_lastScreen.store(screen.pixel(0, 0));
        return SyntheticMedia::flat(outputSize, Qt::gray);
    }
    QRgb lastScreen() const { return m_lastScreen.load(); }

private:
    std::atomic<QRgb> m_lastScreen{0};
};

// The compositor samples the newest screen on its timer. Before, frames queued for it in a queue of two and
// held on to the capture's buffers: a burst dropped frames and left the capture's pool of three empty.
TEST(StreamWriterTest, WithACompositorANewerFrameReplacesOneNotYetTakenSoNothingIsDroppedOrHeld)
{
    QTemporaryDir dir;
    MovieSettings settings = settingsOf(MovieSettings::Container::mp4, MovieSettings::Codec::h264, 60);
    settings.size = QSize(1920, 1080);
    auto writer = StreamWriter::create(dir.filePath("latest.mp4"), settings);
    ASSERT_TRUE(writer);
    auto watcher = std::make_shared<ScreenWatcher>();
    (*writer)->setCompositor(watcher);
    const QImage bars = SyntheticMedia::colourBars(settings.size);
    const QImage last = SyntheticMedia::flat(settings.size, QColor(10, 200, 30));
    constexpr int count = 60;
    std::array<std::atomic<bool>, count> released{};
    const HostTime start = HostClock::now();
    for (int i = 0; i < count; ++i) {
        const QImage &source = i == count - 1 ? last : bars;
        QImage lent(source.constBits(), source.width(), source.height(), source.bytesPerLine(),
                    source.format(), &markReleased, &released[size_t(i)]);
        EXPECT_TRUE((*writer)->isReadyForFrame());
        EXPECT_TRUE((*writer)->appendFrame({std::move(lent), start + i * 1ms, true}));
    }
    EXPECT_EQ((*writer)->droppedFrames(), 0u);
    // The newest frame reaches the compositor; every other one goes back to the capture.
    ASSERT_TRUE(test::waitUntil([&] { return watcher->lastScreen() == last.pixel(0, 0); }));
    ASSERT_TRUE(test::waitUntil([&] {
        return std::count_if(released.begin(), released.end() - 1, [](const auto &r) { return r.load(); }) ==
               count - 1;
    }));
    EXPECT_FALSE(released.back().load());
    const auto movie = finished(**writer, std::nullopt);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->droppedFrames, 0u);
}

// The composition timer keeps to the grid of its first tick: waking late never shifts the later ticks (a
// 60 fps timer that restarted from each wake-up lost a frame in every few dozen); far behind, it resumes
// on the grid instead of making the missed ticks up in a burst.
TEST(StreamWriterTest, TheCompositionTimerKeepsToItsGridAndSkipsTicksMissedByFar)
{
    const HostTime interval = 16ms;
    struct Case
    {
        HostTime late;
        HostTime next; // after the tick due at 0
    } cases[] = {
        {0ms, 16ms}, {1ms, 16ms}, {15ms, 16ms}, {16ms, 32ms}, {17ms, 32ms}, {50ms, 64ms},
    };
    const HostTime due = 1000s;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.late.count());
        EXPECT_EQ(StreamWriter::nextTick(due, due + c.late, interval), due + c.next);
    }
}

TEST(StreamWriterTest, BitRateAndTimerFollowTheSizeAndRate)
{
    struct Case
    {
        QSize size;
        int fps;
        std::int64_t bitRate;
        double interval;
    };
    for (const Case &c : std::vector<Case>{{{1280, 720}, 30, 6'000'000, 1.0 / 30},
                                           {{1920, 1080}, 60, 12'441'600, 1.0 / 60},
                                           {{7680, 4320}, 0, 199'065'600, 1.0},
                                           {{640, 360}, -5, 6'000'000, 1.0}}) {
        MovieSettings settings;
        settings.size = c.size;
        settings.fps = c.fps;
        EXPECT_EQ(settings.videoBitRate(), c.bitRate);
        EXPECT_DOUBLE_EQ(settings.frameInterval(), c.interval);
    }
}

} // namespace
} // namespace quillo
