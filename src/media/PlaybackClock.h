// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <mutex>

namespace quillo {

// Where playing has got to, in seconds of movie time, for the picture's thread and the interface. While a
// sound track plays it is the time of the sample being heard now, so the picture follows the sound; without
// sound it is the monotonic clock from where playing started. Thread-safe.
class PlaybackClock
{
public:
    // Playing starts (again) at seconds; answers the run's number, which the sound thread's reports carry.
    // Following sound, the clock stands at seconds until the sound reports that it is heard.
    quint64 start(double seconds, bool followSound);
    // From the sound thread: the sample at movieTime is heard now, and nothing after queuedEnd is queued.
    // Ignored when the run is no longer current.
    void heard(quint64 run, double movieTime, double queuedEnd);
    // From the sound thread: everything up to queuedEnd is queued; the clock runs on from where it stands to
    // there at the monotonic pace while the queue plays out.
    void allQueued(quint64 run);
    // The sound cannot play (no server, or it went away): the monotonic clock carries on from here.
    void soundLost(quint64 run);
    double now() const;
    bool followsSound() const;

private:
    double nowLocked(qint64 ns) const;
    void anchorHereLocked();

    mutable std::mutex m_mutex;
    quint64 m_run = 0;
    double m_anchorTime = 0;
    qint64 m_anchorNs = 0;
    bool m_followSound = false;
    bool m_heard = false; // the sound moved on at the last report: the clock runs between reports
    double m_queuedEnd = 0;
    // Latency readings jitter: the clock never runs backwards within a run.
    mutable double m_last = 0;
};

} // namespace quillo
