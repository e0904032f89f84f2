// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/PulseAudioOutput.h"

#include <pulse/error.h>
#include <pulse/simple.h>

namespace quillo {

std::unique_ptr<PulseAudioOutput> PulseAudioOutput::open(int sampleRate, int channels, QString *error)
{
    if (sampleRate <= 0 || channels <= 0 || channels > 8) {
        if (error)
            *error = QStringLiteral("Unsupported sound format.");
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
    pa_simple *connection = pa_simple_new(nullptr, "Quillo", PA_STREAM_PLAYBACK, nullptr, "Movie sound",
                                          &spec, nullptr, &attributes, &code);
    if (!connection) {
        if (error)
            *error = QString::fromUtf8(pa_strerror(code));
        return nullptr;
    }
    return std::unique_ptr<PulseAudioOutput>(new PulseAudioOutput(connection, channels));
}

PulseAudioOutput::PulseAudioOutput(pa_simple *connection, int channels)
    : m_connection(connection), m_channels(channels)
{
}

PulseAudioOutput::~PulseAudioOutput()
{
    // What is queued is dropped: closing a window ends its sound at once.
    int code = 0;
    pa_simple_flush(m_connection, &code);
    pa_simple_free(m_connection);
}

bool PulseAudioOutput::write(const float *interleaved, std::size_t frames)
{
    int code = 0;
    return pa_simple_write(m_connection, interleaved, frames * std::size_t(m_channels) * sizeof(float),
                           &code) >= 0;
}

double PulseAudioOutput::latency()
{
    int code = 0;
    const pa_usec_t usec = pa_simple_get_latency(m_connection, &code);
    return usec == pa_usec_t(-1) ? 0.0 : double(usec) / 1e6;
}

void PulseAudioOutput::flush()
{
    int code = 0;
    pa_simple_flush(m_connection, &code);
}

} // namespace quillo
