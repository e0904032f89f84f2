// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AudioSource.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace quillo {

struct PulseFunctions;

// Records from the PulseAudio server (PipeWire's pulse server too) on a thread of its own, in 10 ms runs of
// 48 kHz float samples: the system sound from the default output's monitor, or the default microphone.
// Each run is stamped from the sample count since the first run, on a CLOCK_MONOTONIC anchor, so the times
// never drift against the sound.
class PulseAudioSource final : public AudioSource
{
    Q_OBJECT

public:
    static constexpr int sampleRate = 48000;
    static constexpr int framesPerRun = sampleRate / 100;

    explicit PulseAudioSource(Kind kind);
    ~PulseAudioSource() override;

    QString start(Sink sink) override;
    void stop() override;
    void stopAfter(std::chrono::nanoseconds hostTime, std::chrono::milliseconds bound) override;

    int channels() const { return m_kind == Kind::system ? 2 : 1; }

private:
    // What the source and its reading thread share. A server that stops answering leaves the thread blocked
    // in its read: the source then lets it go, and the thread ends on its own whenever the read returns,
    // without calling the sink or the source again.
    struct Reading
    {
        Sink sink;
        std::function<void(const QString &)> failed;
        int channels = 1;
        std::atomic<bool> stopping{false};
        // The run reaching this time is the last (stopAfter); nanoseconds, max while none is set.
        std::atomic<qint64> until{std::numeric_limits<qint64>::max()};
        std::mutex mutex;
        std::condition_variable changed;
        bool ended = false;
        bool abandoned = false;
    };

    static void run(const PulseFunctions &pulse, void *connection, const std::shared_ptr<Reading> &reading);

    Kind m_kind;
    std::thread m_thread;
    std::shared_ptr<Reading> m_reading;
};

class PulseAudioBackend final : public AudioSourceBackend
{
public:
    std::unique_ptr<AudioSource> open(AudioSource::Kind kind) override
    {
        return std::make_unique<PulseAudioSource>(kind);
    }
};

} // namespace quillo
