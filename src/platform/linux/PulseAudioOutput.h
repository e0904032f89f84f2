// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/AudioOutput.h"

typedef struct pa_simple pa_simple;

namespace quillo {
struct PulseFunctions;
}

namespace quillo {

// Plays through the PulseAudio server (PipeWire's pulse server too) on the default output, with a short
// queue so that a pause, a seek or a volume change is heard within a few hundredths of a second.
class PulseAudioOutput final : public AudioOutput
{
public:
    // The queue the server keeps filled: long enough to ride out a busy machine, short enough to stop at
    // once.
    static constexpr double queueSeconds = 0.08;

    static std::unique_ptr<PulseAudioOutput> open(int sampleRate, int channels, QString *error);
    ~PulseAudioOutput() override;

    bool write(const float *interleaved, std::size_t frames) override;
    double latency() override;
    void flush() override;

private:
    PulseAudioOutput(const PulseFunctions &pulse, pa_simple *connection, int channels);

    const PulseFunctions &m_pulse;
    pa_simple *m_connection;
    int m_channels;
};

class PulseAudioOutputBackend final : public AudioOutputBackend
{
public:
    std::unique_ptr<AudioOutput> open(int sampleRate, int channels, QString *error) override
    {
        return PulseAudioOutput::open(sampleRate, channels, error);
    }
};

} // namespace quillo
