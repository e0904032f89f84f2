// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quillo {

// One thread that runs posted jobs one at a time, in the order they were posted, so that the writes of one
// item land in the order they were asked for. A job that throws is logged and the next one runs.
// Housekeeping (postIdle) runs only while no posted job waits, so that nothing asked for waits behind it,
// and is dropped for good (dropIdle) when the process ends, as are reads not yet started (postRead: their
// answers would reach nobody). flush() waits until everything posted so far has run; the destructor flushes,
// then ends the thread.
class SerialWorker
{
public:
    SerialWorker();
    ~SerialWorker();
    SerialWorker(const SerialWorker &) = delete;
    SerialWorker &operator=(const SerialWorker &) = delete;

    void post(std::function<void()> job);
    // A job that only reads: it runs in order with the posted ones, unless dropIdle forgets it first.
    void postRead(std::function<void()> job);
    // May be posted from a running job.
    void postIdle(std::function<void()> job);
    // Forgets the housekeeping and the reads not yet started, and any posted later (a job running now may
    // still post).
    void dropIdle();
    // Blocks the caller; never call it from a job.
    void flush();
    bool isIdle() const;

private:
    struct Job
    {
        std::function<void()> run;
        bool read = false;
    };

    void run();
    void enqueue(Job job);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_drained;
    bool drained() const { return m_jobs.empty() && m_idleJobs.empty() && !m_busy; }

    std::deque<Job> m_jobs;
    std::deque<std::function<void()>> m_idleJobs;
    bool m_busy = false;
    bool m_idleDropped = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace quillo
