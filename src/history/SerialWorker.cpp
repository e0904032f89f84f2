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
    {
        std::lock_guard lock(m_mutex);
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
        std::deque<std::function<void()>> &queue = m_jobs.empty() ? m_idleJobs : m_jobs;
        if (queue.empty())
            return;
        std::function<void()> job = std::move(queue.front());
        queue.pop_front();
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
