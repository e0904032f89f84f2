// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The player's sound, heard from a private PulseAudio server's null sink: a movie that is silent except for a
// 1 kHz tone from 2 s to 3 s, played from a seek, paused, and played where no server answers.
#include "media/HostClock.h"
#include "media/MediaProbe.h"
#include "media/MovieAudioReader.h"
#include "media/MoviePlayer.h"
#include "platform/linux/PulseAudioOutput.h"
#include "platform/linux/PulseAudioSource.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <optional>

namespace quillo {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

constexpr double toneStart = 2.0;
constexpr double toneEnd = 3.0;
// A sample this loud is the tone (it plays at 0.5); the movie's silence and AAC's smearing stay far below.
constexpr float loud = 0.25f;

// What the null sink plays, from its monitor, each run stamped with the host time it was heard.
class Listener
{
public:
    Listener() : m_source(AudioSource::Kind::system)
    {
        m_error = m_source.start([this](AudioChunk chunk) {
            std::lock_guard lock(m_mutex);
            m_chunks.push_back(std::move(chunk));
        });
    }
    ~Listener() { m_source.stop(); }
    const QString &error() const { return m_error; }

    // The host time of the first loud sample heard after from.
    std::optional<HostTime> firstLoud(HostTime from)
    {
        std::lock_guard lock(m_mutex);
        for (const AudioChunk &chunk : m_chunks) {
            for (size_t i = 0; i < chunk.interleaved.size(); i += size_t(chunk.channels)) {
                const HostTime at =
                    chunk.hostTime +
                    HostClock::fromSeconds(double(i / size_t(chunk.channels)) / chunk.sampleRate);
                if (at >= from && std::abs(chunk.interleaved[i]) > loud)
                    return at;
            }
        }
        return std::nullopt;
    }
    // The loudest sample heard between from and to.
    float peak(HostTime from, HostTime to)
    {
        std::lock_guard lock(m_mutex);
        float best = 0;
        for (const AudioChunk &chunk : m_chunks) {
            for (size_t i = 0; i < chunk.interleaved.size(); i += size_t(chunk.channels)) {
                const HostTime at =
                    chunk.hostTime +
                    HostClock::fromSeconds(double(i / size_t(chunk.channels)) / chunk.sampleRate);
                if (at >= from && at < to)
                    best = std::max(best, std::abs(chunk.interleaved[i]));
            }
        }
        return best;
    }
    bool heardUntil(HostTime time)
    {
        std::lock_guard lock(m_mutex);
        return !m_chunks.empty() && m_chunks.back().hostTime >= time;
    }

private:
    PulseAudioSource m_source;
    QString m_error;
    std::mutex m_mutex;
    std::vector<AudioChunk> m_chunks;
};

// What the player showed and where its clock stood, sampled on the main thread while it plays.
struct Observation
{
    HostTime at;
    double position = 0;
    double frameTime = 0;
};

class MoviePlayerSoundTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        const QString tone = QStringLiteral("aevalsrc=0.5*sin(2*PI*1000*t)*between(t\\,%1\\,%2):s=48000:d=4")
                                 .arg(toneStart)
                                 .arg(toneEnd);
        ASSERT_TRUE(
            test::MediaProbe::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x180:rate=30:duration=4", "-f",
                                      "lavfi", "-i", tone, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g",
                                      "30", "-c:a", "aac", "-b:a", "128k", toneMovie()}));
        ASSERT_TRUE(test::MediaProbe::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x180:rate=30:duration=2",
                                              "-c:v", "libx264", "-pix_fmt", "yuv420p", silentMovie()}));
    }
    static void TearDownTestSuite() { delete s_dir; }
    // An idle null sink sleeps in blocks of up to two seconds and notices a new stream only when it wakes; a
    // connected stream keeps it on short blocks, as a sound card is.
    void SetUp() override
    {
        QString error;
        m_keepAwake = PulseAudioOutput::open(48000, 1, &error);
        ASSERT_TRUE(m_keepAwake) << error.toStdString();
        const std::vector<float> silence(4800, 0.0f);
        ASSERT_TRUE(m_keepAwake->write(silence.data(), silence.size()));
    }
    std::unique_ptr<PulseAudioOutput> m_keepAwake;
    static QString toneMovie() { return s_dir->filePath("tone.mp4"); }
    static QString silentMovie() { return s_dir->filePath("silent.mp4"); }

    // Samples the player until until() holds (or 10 s pass).
    static std::vector<Observation> observe(MoviePlayer &player, const std::function<bool()> &until)
    {
        std::vector<Observation> seen;
        const HostTime giveUp = HostClock::now() + 10s;
        while (!until() && HostClock::now() < giveUp) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            seen.push_back({HostClock::now(), player.position(), player.currentFrameTime()});
        }
        return seen;
    }
    static const Observation &at(const std::vector<Observation> &seen, HostTime time)
    {
        auto it = std::lower_bound(seen.begin(), seen.end(), time,
                                   [](const Observation &o, HostTime t) { return o.at < t; });
        return it == seen.end() ? seen.back() : *it;
    }

    static QTemporaryDir *s_dir;
    PulseAudioOutputBackend m_output;
};

QTemporaryDir *MoviePlayerSoundTest::s_dir = nullptr;

TEST_F(MoviePlayerSoundTest, AfterASeekTheSoundStartsExactlyThere)
{
    auto reader = MovieAudioReader::open(toneMovie());
    ASSERT_TRUE(reader);
    MovieAudioReader &sound = **reader;
    EXPECT_EQ(sound.sampleRate(), 48000);
    sound.seek(1.5);
    MovieAudioReader::Run run;
    std::vector<float> heard;
    double first = -1;
    while (heard.size() < size_t(48000 * 2) * size_t(sound.channels()) && sound.read(run)) {
        if (first < 0)
            first = run.time;
        heard.insert(heard.end(), run.interleaved.begin(), run.interleaved.end());
    }
    EXPECT_DOUBLE_EQ(first, 1.5);
    size_t onset = 0;
    while (onset < heard.size() && std::abs(heard[onset]) <= loud)
        onset += size_t(sound.channels());
    EXPECT_NEAR(1.5 + double(onset / size_t(sound.channels())) / 48000, toneStart, 0.005);

    EXPECT_FALSE(MovieAudioReader::open(silentMovie()));
}

TEST_F(MoviePlayerSoundTest, TheToneIsHeardWhenThePictureIsAtItsTime)
{
    Listener listener;
    ASSERT_EQ(listener.error(), QString());
    MoviePlayer player(&m_output, nullptr);
    ASSERT_TRUE(player.open(toneMovie()));
    EXPECT_TRUE(player.hasSound());
    player.seek(1.5);
    ASSERT_TRUE(waitUntil([&] { return player.seeksPending() == 0; }));
    const HostTime pressed = HostClock::now();
    player.play();
    const auto seen = observe(player, [&] { return player.position() >= 2.6; });
    const HostTime now = HostClock::now();
    ASSERT_TRUE(waitUntil([&] { return listener.heardUntil(now); }));
    const std::optional<HostTime> onset = listener.firstLoud(pressed);
    ASSERT_TRUE(onset) << "the tone was never heard";
    EXPECT_LT(listener.peak(pressed, *onset - 20ms), 0.01f) << "sound before the tone";
    const Observation &then = at(seen, *onset);
    RecordProperty("clockOffsetMs", int(std::lround((then.position - toneStart) * 1000)));
    // Viewers notice sound that leads the picture from about 45 ms, sound that lags from about 125 ms.
    EXPECT_NEAR(then.position, toneStart, 0.045) << "the clock when the tone was heard";
    EXPECT_NEAR(then.frameTime, toneStart, 0.045 + 1.0 / 30) << "the frame shown when the tone was heard";
    // Playing from a seek does not wait long for its sound.
    EXPECT_LT(HostClock::seconds(*onset - pressed), 0.5 + 0.25);
}

TEST_F(MoviePlayerSoundTest, PauseSilencesTheToneAndHoldsTheClock)
{
    Listener listener;
    ASSERT_EQ(listener.error(), QString());
    MoviePlayer player(&m_output, nullptr);
    ASSERT_TRUE(player.open(toneMovie()));
    player.seek(2.1);
    player.play();
    ASSERT_TRUE(waitUntil([&] { return listener.firstLoud(HostTime(0)).has_value(); }));
    player.pause();
    const HostTime paused = HostClock::now();
    const double held = player.position();
    EXPECT_GT(held, 2.1);
    EXPECT_LT(held, toneEnd);
    ASSERT_TRUE(waitUntil([&] { return listener.heardUntil(paused + 600ms); }));
    // What was queued when the pause came is dropped: silence within a moment, and it stays silent.
    EXPECT_LT(listener.peak(paused + 100ms, paused + 600ms), 0.01f);
    EXPECT_DOUBLE_EQ(player.position(), held);

    // Playing on continues the tone from where it stopped.
    const HostTime resumed = HostClock::now();
    player.play();
    ASSERT_TRUE(waitUntil([&] { return listener.firstLoud(resumed).has_value(); }));
    EXPECT_LT(HostClock::seconds(*listener.firstLoud(resumed) - resumed), 0.25);
}

TEST_F(MoviePlayerSoundTest, MutedTheClockStillFollowsTheSound)
{
    Listener listener;
    MoviePlayer player(&m_output, nullptr);
    ASSERT_TRUE(player.open(toneMovie()));
    QSignalSpy muted(&player, &MoviePlayer::mutedChanged);
    player.setMuted(true);
    player.setMuted(true);
    EXPECT_EQ(muted.size(), 1);
    player.seek(1.9);
    const HostTime pressed = HostClock::now();
    player.play();
    observe(player, [&] { return player.position() >= 2.5; });
    EXPECT_GT(HostClock::seconds(HostClock::now() - pressed), 0.55);
    const HostTime now = HostClock::now();
    ASSERT_TRUE(waitUntil([&] { return listener.heardUntil(now); }));
    EXPECT_LT(listener.peak(pressed, now), 0.01f) << "muted, yet heard";
}

// Where the trim ends, the sound and the picture end together, also at an end that falls between samples.
TEST_F(MoviePlayerSoundTest, PlayingStopsAtThePlaybackEnd)
{
    Listener listener;
    for (double end : {2.3, 2.3 + 0.3 / 48000}) {
        SCOPED_TRACE(end);
        MoviePlayer player(&m_output, nullptr);
        ASSERT_TRUE(player.open(toneMovie()));
        player.setPlaybackEnd(end);
        QSignalSpy finished(&player, &MoviePlayer::finished);
        player.seek(2.0);
        player.play();
        ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
        const HostTime ended = HostClock::now();
        EXPECT_DOUBLE_EQ(player.position(), end);
        EXPECT_FALSE(player.isPlaying());
        ASSERT_TRUE(waitUntil([&] { return listener.heardUntil(ended + 400ms); }));
        EXPECT_LT(listener.peak(ended + 60ms, ended + 400ms), 0.01f) << "sound after the end";
    }
}

// No server, or no sound track: the picture plays on the monotonic clock to the end, silently.
TEST_F(MoviePlayerSoundTest, WithoutSoundTheMoviePlaysOnItsOwnClock)
{
    struct Case
    {
        const char *name;
        bool serverMissing;
        QString movie;
    };
    for (const Case &c :
         {Case{"no sound server", true, toneMovie()}, Case{"no sound track", false, silentMovie()}}) {
        SCOPED_TRACE(c.name);
        if (c.serverMissing)
            qputenv("PULSE_SERVER", "unix:/nonexistent/quillo-no-server");
        MoviePlayer player(&m_output, nullptr);
        ASSERT_TRUE(player.open(c.movie));
        player.seek(player.duration() - 1.0);
        QSignalSpy finished(&player, &MoviePlayer::finished);
        const HostTime pressed = HostClock::now();
        player.play();
        ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }));
        EXPECT_NEAR(HostClock::seconds(HostClock::now() - pressed), 1.0, 0.3);
        EXPECT_FALSE(player.hasSound());
        qunsetenv("PULSE_SERVER");
    }
}

} // namespace
} // namespace quillo
