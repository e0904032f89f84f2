// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/SerialWorker.h"

#include "core/Logging.h"

#include <exception>

namespace quillo {

SerialWorker::SerialWorker() : m_thread([this] { run(); }) {}

SerialWorker::~SerialWorker()
{
    flush();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SerialWorker::post(std::function<void()> job)
{
    enqueue({std::move(job), false});
}

void SerialWorker::postRead(std::function<void()> job)
{
    enqueue({std::move(job), true});
}

void SerialWorker::enqueue(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        if (job.read && m_idleDropped)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void SerialWorker::postIdle(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_idleDropped)
            return;
        m_idleJobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void SerialWorker::dropIdle()
{
    std::lock_guard lock(m_mutex);
    m_idleDropped = true;
    m_idleJobs.clear();
    std::erase_if(m_jobs, [](const Job &job) { return job.read; });
    if (drained())
        m_drained.notify_all();
}

void SerialWorker::flush()
{
    std::unique_lock lock(m_mutex);
    m_drained.wait(lock, [this] { return drained(); });
}

bool SerialWorker::isIdle() const
{
    std::lock_guard lock(m_mutex);
    return drained();
}

void SerialWorker::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty() || !m_idleJobs.empty(); });
        std::function<void()> job;
        if (!m_jobs.empty()) {
            job = std::move(m_jobs.front().run);
            m_jobs.pop_front();
        } else if (!m_idleJobs.empty()) {
            job = std::move(m_idleJobs.front());
            m_idleJobs.pop_front();
        } else {
            return;
        }
        m_busy = true;
        lock.unlock();
        try {
            job();
        } catch (const std::exception &exception) {
            qCWarning(lcHistory) << "Quillo: a history job failed:" << exception.what();
        } catch (...) {
            qCWarning(lcHistory) << "Quillo: a history job failed";
        }
        job = nullptr;
        lock.lock();
        m_busy = false;
        if (drained())
            m_drained.notify_all();
    }
}

} // namespace quillo
