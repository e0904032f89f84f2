// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/MovieSoundPlayer.h"

#include "core/Logging.h"
#include "media/MovieAudioReader.h"
#include "media/PlaybackClock.h"
#include "platform/AudioOutput.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillo {

namespace {

// Silence is queued in runs of this length once the track has ended before the movie.
constexpr double silenceRun = 0.02;
// Gaps shorter than this between decoded runs are rounding, not missing sound.
constexpr double gapSlack = 0.002;

} // namespace

MovieSoundPlayer::MovieSoundPlayer(std::unique_ptr<MovieAudioReader> reader, AudioOutputBackend &backend,
                                   PlaybackClock &clock)
    : m_reader(std::move(reader)), m_backend(backend), m_clock(clock)
{
    m_thread = std::thread([this] { run(); });
}

MovieSoundPlayer::~MovieSoundPlayer()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void MovieSoundPlayer::play(double seconds, double end, quint64 run)
{
    {
        std::lock_guard lock(m_mutex);
        m_playing = true;
        m_from = seconds;
        m_end = end;
        m_run = run;
    }
    m_wake.notify_all();
}

void MovieSoundPlayer::setEnd(double end)
{
    {
        std::lock_guard lock(m_mutex);
        m_end = end;
    }
    m_wake.notify_all();
}

void MovieSoundPlayer::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_playing = false;
    }
    m_wake.notify_all();
}

void MovieSoundPlayer::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (!m_playing || !m_available.load()) {
            if (m_queued && m_output) {
                m_queued = false;
                lock.unlock();
                m_output->flush();
                lock.lock();
                continue;
            }
            m_playingRun = 0;
            m_wake.wait(lock);
            continue;
        }
        if (m_run != m_playingRun) {
            const Segment segment{m_run, m_from};
            lock.unlock();
            const bool started = begin(segment);
            lock.lock();
            if (!started)
                m_clock.soundLost(segment.run);
            continue;
        }
        const double end = m_end;
        if (m_cursor >= end) {
            // All queued up to the end. Once the output runs dry its latency no longer says what is heard
            // (an idle server may keep reporting its own delay), so the clock runs out on its own.
            if (!m_allQueued) {
                m_allQueued = true;
                m_clock.allQueued(m_playingRun);
            }
            m_wake.wait(lock);
            continue;
        }
        lock.unlock();
        const bool queued = queueNext(end, m_gain.load());
        if (queued)
            report();
        lock.lock();
        if (!queued) {
            m_available = false;
            m_clock.soundLost(m_playingRun);
            qCWarning(lcImaging) << "The movie's sound stopped: the sound server went away.";
        }
    }
}

bool MovieSoundPlayer::begin(const Segment &segment)
{
    if (!m_output) {
        QString error;
        m_output = m_backend.open(m_reader->sampleRate(), m_reader->channels(), &error);
        if (!m_output) {
            // The movie plays on silently; nobody needs a message for a machine without sound.
            qCInfo(lcImaging) << "The movie plays without sound:" << error;
            m_available = false;
            return false;
        }
    } else if (m_queued) {
        m_output->flush();
    }
    m_reader->seek(segment.from);
    m_playingRun = segment.run;
    m_segmentStart = segment.from;
    m_cursor = segment.from;
    m_queuedFrames = 0;
    m_trackEnded = false;
    m_queued = false;
    m_allQueued = false;
    return true;
}

bool MovieSoundPlayer::queueNext(double end, float gain)
{
    const int rate = m_reader->sampleRate();
    const int channels = m_reader->channels();
    std::vector<float> samples;
    MovieAudioReader::Run run;
    if (!m_trackEnded && m_reader->read(run)) {
        if (run.time > m_cursor + gapSlack)
            samples.assign(std::size_t(std::llround((run.time - m_cursor) * rate)) * std::size_t(channels),
                           0.0f);
        samples.insert(samples.end(), run.interleaved.begin(), run.interleaved.end());
    } else {
        // A track shorter than the picture: silence keeps the clock running to the end.
        m_trackEnded = true;
        samples.assign(std::size_t(std::ceil(silenceRun * rate)) * std::size_t(channels), 0.0f);
    }
    const auto room = std::max<qint64>(1, std::llround((end - m_cursor) * rate));
    const auto frames = std::min<qint64>(qint64(samples.size()) / channels, room);
    if (gain != 1.0f)
        for (float &v : samples)
            v *= gain;
    if (!m_output->write(samples.data(), std::size_t(frames)))
        return false;
    m_queued = true;
    m_allQueued = false;
    m_queuedFrames += frames;
    m_cursor = m_segmentStart + double(m_queuedFrames) / rate;
    // Whole samples fall a fraction of one short of the end: the clock must still reach it, or the picture
    // would wait there for ever.
    if (m_cursor >= end - 0.5 / rate)
        m_cursor = end;
    return true;
}

void MovieSoundPlayer::report()
{
    const double queued = double(m_queuedFrames) / m_reader->sampleRate();
    const double heard = m_segmentStart + std::max(0.0, queued - m_output->latency());
    m_clock.heard(m_playingRun, heard, m_cursor);
}

} // namespace quillo
