// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/PulseAudioOutput.h"

#include "core/ModuleTable.h"
#include "platform/linux/PulseFunctions.h"

#include <pulse/error.h>

namespace quillo {

namespace {

using Pulse = ModuleTable<PulseFunctions>;

} // namespace

std::unique_ptr<PulseAudioOutput> PulseAudioOutput::open(int sampleRate, int channels, QString *error)
{
    if (sampleRate <= 0 || channels <= 0 || channels > 8) {
        if (error)
            *error = QStringLiteral("Unsupported sound format.");
        return nullptr;
    }
    const PulseFunctions *pulse = Pulse::functions();
    if (!pulse) {
        if (error)
            *error = QStringLiteral("Sound cannot be played: %1").arg(Pulse::loadError());
        return nullptr;
    }
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(sampleRate), uint8_t(channels)};
    pa_buffer_attr attributes{};
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(queueSeconds * sampleRate) * uint32_t(channels) * sizeof(float);
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(-1);
    attributes.fragsize = uint32_t(-1);
    int code = 0;
    pa_simple *connection = pulse->simpleNew(nullptr, "Quillo", PA_STREAM_PLAYBACK, nullptr, "Movie sound",
                                             &spec, nullptr, &attributes, &code);
    if (!connection) {
        if (error)
            *error = QString::fromUtf8(pulse->errorText(code));
        return nullptr;
    }
    return std::unique_ptr<PulseAudioOutput>(new PulseAudioOutput(*pulse, connection, channels));
}

PulseAudioOutput::PulseAudioOutput(const PulseFunctions &pulse, pa_simple *connection, int channels)
    : m_pulse(pulse), m_connection(connection), m_channels(channels)
{
}

PulseAudioOutput::~PulseAudioOutput()
{
    // What is queued is dropped: closing a window ends its sound at once.
    int code = 0;
    m_pulse.simpleFlush(m_connection, &code);
    m_pulse.simpleFree(m_connection);
}

bool PulseAudioOutput::write(const float *interleaved, std::size_t frames)
{
    int code = 0;
    return m_pulse.simpleWrite(m_connection, interleaved, frames * std::size_t(m_channels) * sizeof(float),
                               &code) >= 0;
}

double PulseAudioOutput::latency()
{
    int code = 0;
    const pa_usec_t usec = m_pulse.simpleLatency(m_connection, &code);
    return usec == pa_usec_t(-1) ? 0.0 : double(usec) / 1e6;
}

void PulseAudioOutput::flush()
{
    int code = 0;
    m_pulse.simpleFlush(m_connection, &code);
}

} // namespace quillo
