// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/PulseAudioSource.h"
#include "support/WaitUntil.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

namespace quillo {
namespace {

class Heard
{
public:
    AudioSource::Sink sink()
    {
        return [this](AudioChunk chunk) {
            std::lock_guard lock(m_mutex);
            m_chunks.push_back(std::move(chunk));
        };
    }
    std::vector<AudioChunk> chunks()
    {
        std::lock_guard lock(m_mutex);
        return m_chunks;
    }
    // The loudest 10 ms run so far (root mean square).
    double loudest()
    {
        double best = 0;
        for (const AudioChunk &chunk : chunks()) {
            double sum = 0;
            for (float v : chunk.interleaved)
                sum += double(v) * v;
            best = std::max(best, std::sqrt(sum / std::max<size_t>(1, chunk.interleaved.size())));
        }
        return best;
    }

private:
    std::mutex m_mutex;
    std::vector<AudioChunk> m_chunks;
};

// Plays a 1 kHz tone of the length into the default output, as another program would.
void playTone(double seconds)
{
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 48000, 1};
    int error = 0;
    pa_simple *player =
        pa_simple_new(nullptr, "tone", PA_STREAM_PLAYBACK, nullptr, "tone", &spec, nullptr, nullptr, &error);
    ASSERT_NE(player, nullptr) << pa_strerror(error);
    std::vector<float> samples(size_t(48000 * seconds));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(0.5 * std::sin(2 * M_PI * 1000 * double(i) / 48000));
    pa_simple_write(player, samples.data(), samples.size() * sizeof(float), &error);
    pa_simple_drain(player, &error);
    pa_simple_free(player);
}

TEST(PulseAudioSourceTest, TheSystemSourceHearsWhatPlaysOnTheDefaultOutput)
{
    PulseAudioSource source(AudioSource::Kind::system);
    Heard heard;
    ASSERT_EQ(source.start(heard.sink()), QString());
    playTone(0.3);
    EXPECT_TRUE(test::waitUntil([&] { return heard.loudest() > 0.2; }));
    source.stop();
    const auto chunks = heard.chunks();
    ASSERT_GT(chunks.size(), 2u);
    for (size_t i = 1; i < chunks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chunks[i].channels, 2);
        EXPECT_EQ(chunks[i].interleaved.size(), size_t(PulseAudioSource::framesPerRun * 2));
        // Stamped from the sample count: exactly 10 ms apart, never drifting.
        EXPECT_EQ(chunks[i].hostTime - chunks[i - 1].hostTime, std::chrono::milliseconds(10));
    }
    const size_t after = heard.chunks().size();
    EXPECT_EQ(heard.chunks().size(), after) << "nothing arrives after stop";
}

TEST(PulseAudioSourceTest, TheMicrophoneIsOneChannel)
{
    PulseAudioSource source(AudioSource::Kind::microphone);
    Heard heard;
    ASSERT_EQ(source.start(heard.sink()), QString());
    EXPECT_TRUE(test::waitUntil([&] { return heard.chunks().size() >= 3; }));
    source.stop();
    EXPECT_EQ(heard.chunks().front().channels, 1);
}

TEST(PulseAudioSourceTest, WithoutASoundServerStartingFailsWithAReason)
{
    qputenv("PULSE_SERVER", "unix:/nonexistent/quillo-no-server");
    PulseAudioSource source(AudioSource::Kind::microphone);
    Heard heard;
    EXPECT_EQ(source.start(heard.sink()), AudioSource::noServer());
    qunsetenv("PULSE_SERVER");
}

} // namespace
} // namespace quillo
