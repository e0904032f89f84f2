// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace quillo {

class AudioOutput;
class AudioOutputBackend;
class MovieAudioReader;
class PlaybackClock;

// Plays a movie's sound track on a thread of its own: decodes from where playing starts, queues it on the
// sound output in short runs and reports to the playback clock which sample is heard, so the picture
// follows the sound. The output is opened at the first play; when there is none (no sound server) or it
// goes away, the clock falls back to the monotonic one and the movie plays on silently. The interface
// (play, stop, gain) is the player's, on the main thread.
class MovieSoundPlayer
{
public:
    MovieSoundPlayer(std::unique_ptr<MovieAudioReader> reader, AudioOutputBackend &backend,
                     PlaybackClock &clock);
    ~MovieSoundPlayer();
    MovieSoundPlayer(const MovieSoundPlayer &) = delete;
    MovieSoundPlayer &operator=(const MovieSoundPlayer &) = delete;

    // False once the output could not be opened or went away.
    bool available() const { return m_available.load(); }
    // Plays from seconds up to end for the clock's run; a play during another replaces it at once.
    void play(double seconds, double end, quint64 run);
    void setEnd(double end);
    // Silences what is queued and waits for the next play.
    void stop();
    // 0 (silent) to 1 (as recorded).
    void setGain(float gain) { m_gain.store(gain); }

private:
    struct Segment
    {
        quint64 run = 0;
        double from = 0;
    };
    void run();
    bool begin(const Segment &segment);
    bool queueNext(double end, float gain);
    void report();

    std::unique_ptr<MovieAudioReader> m_reader;
    AudioOutputBackend &m_backend;
    PlaybackClock &m_clock;
    std::unique_ptr<AudioOutput> m_output;
    std::atomic<bool> m_available{true};
    std::atomic<float> m_gain{1.0f};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_playing = false;
    quint64 m_run = 0; // what the interface asked for
    double m_from = 0;
    double m_end = 0;

    // The sound thread's own.
    quint64 m_playingRun = 0;
    double m_segmentStart = 0;
    double m_cursor = 0; // movie time after the last queued sample
    qint64 m_queuedFrames = 0;
    bool m_trackEnded = false;
    bool m_queued = false;    // something may wait in the output
    bool m_allQueued = false; // up to the end; the clock was told
    std::thread m_thread;
};

} // namespace quillo
