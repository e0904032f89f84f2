// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/PlaybackClock.h"

#include "media/HostClock.h"

#include <algorithm>

namespace quillo {

quint64 PlaybackClock::start(double seconds, bool followSound)
{
    std::lock_guard lock(m_mutex);
    m_anchorTime = seconds;
    m_anchorNs = HostClock::now().count();
    m_followSound = followSound;
    m_heard = false;
    m_queuedEnd = seconds;
    m_last = seconds;
    return ++m_run;
}

void PlaybackClock::heard(quint64 run, double movieTime, double queuedEnd)
{
    std::lock_guard lock(m_mutex);
    if (run != m_run || !m_followSound)
        return;
    // A report that has not moved on (the output still filling before it plays, or stalled) holds the
    // clock: running on from it would put the picture ahead of the sound.
    m_heard = movieTime > m_anchorTime;
    m_anchorTime = movieTime;
    m_anchorNs = HostClock::now().count();
    m_queuedEnd = queuedEnd;
}

void PlaybackClock::soundLost(quint64 run)
{
    std::lock_guard lock(m_mutex);
    if (run != m_run || !m_followSound)
        return;
    anchorHereLocked();
    m_followSound = false;
}

void PlaybackClock::allQueued(quint64 run)
{
    std::lock_guard lock(m_mutex);
    if (run != m_run || !m_followSound)
        return;
    anchorHereLocked();
    m_heard = true;
}

// The clock runs on from where it stands now, on the monotonic clock.
void PlaybackClock::anchorHereLocked()
{
    const qint64 ns = HostClock::now().count();
    m_anchorTime = nowLocked(ns);
    m_anchorNs = ns;
}

double PlaybackClock::now() const
{
    std::lock_guard lock(m_mutex);
    return nowLocked(HostClock::now().count());
}

bool PlaybackClock::followsSound() const
{
    std::lock_guard lock(m_mutex);
    return m_followSound;
}

double PlaybackClock::nowLocked(qint64 ns) const
{
    const double elapsed = double(ns - m_anchorNs) / 1e9;
    double time = m_anchorTime + elapsed;
    if (m_followSound)
        // Between reports the sound runs on at its own pace, but never past what was queued (a stalled
        // decoder stalls the sound, and the picture waits with it).
        time = m_heard ? std::min(time, m_queuedEnd) : m_anchorTime;
    m_last = std::max(m_last, time);
    return m_last;
}

} // namespace quillo
