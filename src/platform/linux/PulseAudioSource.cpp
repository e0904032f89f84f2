// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/PulseAudioSource.h"

#include "core/ModuleTable.h"
#include "platform/linux/PulseFunctions.h"

#include <pulse/error.h>

#include <ctime>
#include <optional>

namespace quillo {

namespace {

std::chrono::nanoseconds monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::chrono::nanoseconds durationOf(qint64 frames)
{
    return std::chrono::nanoseconds(frames * 1'000'000'000LL / PulseAudioSource::sampleRate);
}

using Pulse = ModuleTable<PulseFunctions>;

std::chrono::nanoseconds latencyOf(const PulseFunctions &pulse, pa_simple *connection)
{
    int error = 0;
    const pa_usec_t latency = pulse.simpleLatency(connection, &error);
    return latency == pa_usec_t(-1) ? std::chrono::nanoseconds(0) : std::chrono::microseconds(latency);
}

} // namespace

PulseAudioSource::PulseAudioSource(Kind kind) : m_kind(kind) {}

PulseAudioSource::~PulseAudioSource()
{
    stop();
}

QString PulseAudioSource::start(Sink sink)
{
    if (m_thread.joinable())
        return QStringLiteral("The sound source is already running.");
    const PulseFunctions *pulse = Pulse::functions();
    if (!pulse)
        return QStringLiteral("Sound cannot be recorded: %1").arg(Pulse::loadError());
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(sampleRate), uint8_t(channels())};
    pa_buffer_attr attributes{};
    attributes.maxlength = uint32_t(-1);
    attributes.fragsize = uint32_t(framesPerRun * channels() * sizeof(float));
    // The server's own names for the default output's monitor and the default input follow a change of
    // default device made while we record only at the next start.
    const char *device = m_kind == Kind::system ? "@DEFAULT_MONITOR@" : nullptr;
    int error = 0;
    pa_simple *connection = pulse->simpleNew(nullptr, "Quillo", PA_STREAM_RECORD, device,
                                             m_kind == Kind::system ? "System audio" : "Microphone", &spec,
                                             nullptr, &attributes, &error);
    if (!connection)
        return error == PA_ERR_CONNECTIONREFUSED || error == PA_ERR_INVALIDSERVER
                   ? noServer()
                   : QString::fromUtf8(pulse->errorText(error));
    m_reading = std::make_shared<Reading>();
    m_reading->sink = std::move(sink);
    m_reading->channels = channels();
    m_reading->failed = [this](const QString &message) { emit failed(message); };
    m_thread = std::thread([pulse, connection, reading = m_reading] { run(*pulse, connection, reading); });
    return {};
}

void PulseAudioSource::stop()
{
    if (!m_thread.joinable())
        return;
    const std::shared_ptr<Reading> reading = std::move(m_reading);
    reading->stopping = true;
    std::unique_lock lock(reading->mutex);
    // A read returns within a run, or a server's block of sound; one still waiting a second later waits on
    // a server that stopped answering, and must hold neither the movie nor the program's end.
    if (reading->changed.wait_for(lock, std::chrono::seconds(1), [&reading] { return reading->ended; })) {
        lock.unlock();
        m_thread.join();
        return;
    }
    reading->abandoned = true;
    lock.unlock();
    m_thread.detach();
}

// What was heard before the stop reaches us the server's latency later (a few hundred milliseconds on a
// PipeWire server): stopping at once would cut the last words off.
void PulseAudioSource::stopAfter(std::chrono::nanoseconds hostTime, std::chrono::milliseconds bound)
{
    if (m_thread.joinable()) {
        m_reading->until = hostTime.count();
        std::unique_lock lock(m_reading->mutex);
        m_reading->changed.wait_for(lock, bound, [this] { return m_reading->ended; });
    }
    stop();
}

void PulseAudioSource::run(const PulseFunctions &pulse, void *opaque, const std::shared_ptr<Reading> &reading)
{
    auto *connection = static_cast<pa_simple *>(opaque);
    std::optional<std::chrono::nanoseconds> anchor;
    qint64 frames = 0;
    while (!reading->stopping.load()) {
        AudioChunk chunk;
        chunk.sampleRate = sampleRate;
        chunk.channels = reading->channels;
        chunk.interleaved.resize(size_t(framesPerRun * chunk.channels));
        int error = 0;
        if (pulse.simpleRead(connection, chunk.interleaved.data(), chunk.interleaved.size() * sizeof(float),
                             &error) < 0) {
            const std::lock_guard lock(reading->mutex);
            if (!reading->abandoned)
                reading->failed(QString::fromUtf8(pulse.errorText(error)));
            break;
        }
        // The first run's end was heard the server's latency ago (its own buffer and what waits
        // unread): without that, every sound in the movie lags the picture by it.
        if (!anchor)
            anchor = monotonicNow() - latencyOf(pulse, connection) - durationOf(framesPerRun);
        chunk.hostTime = *anchor + durationOf(frames);
        frames += framesPerRun;
        const bool last = (chunk.hostTime + durationOf(framesPerRun)).count() >= reading->until.load();
        {
            const std::lock_guard lock(reading->mutex);
            if (reading->abandoned)
                break;
            reading->sink(std::move(chunk));
        }
        if (last)
            break;
    }
    pulse.simpleFree(connection);
    const std::lock_guard lock(reading->mutex);
    reading->ended = true;
    reading->changed.notify_all();
}

} // namespace quillo
