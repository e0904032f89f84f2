// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AudioOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace quillo::test {

// A sound output that plays nothing aloud: it takes samples at the pace a device would (each write returns
// after its length) with no queue of its own, and keeps the loudest sample of each write for the test.
class PacedAudioOutput final : public AudioOutputBackend
{
public:
    std::unique_ptr<AudioOutput> open(int sampleRate, int channels, QString *) override
    {
        return std::make_unique<Stream>(*this, sampleRate, channels);
    }
    // The loudest sample written since the last call.
    float takePeak()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_peak, 0.0f);
    }
    int writes()
    {
        std::lock_guard lock(m_mutex);
        return m_writes;
    }

private:
    class Stream final : public AudioOutput
    {
    public:
        Stream(PacedAudioOutput &owner, int rate, int channels)
            : m_owner(owner), m_rate(rate), m_channels(channels)
        {
        }
        bool write(const float *interleaved, std::size_t frames) override
        {
            float peak = 0;
            for (std::size_t i = 0; i < frames * std::size_t(m_channels); ++i)
                peak = std::max(peak, std::abs(interleaved[i]));
            {
                std::lock_guard lock(m_owner.m_mutex);
                m_owner.m_peak = std::max(m_owner.m_peak, peak);
                ++m_owner.m_writes;
            }
            std::this_thread::sleep_for(std::chrono::duration<double>(double(frames) / m_rate));
            return true;
        }
        double latency() override { return 0; }
        void flush() override {}

    private:
        PacedAudioOutput &m_owner;
        int m_rate;
        int m_channels;
    };

    std::mutex m_mutex;
    float m_peak = 0;
    int m_writes = 0;
};

} // namespace quillo::test
