// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace quillo {

// Makes items 0..count-1 in order on a thread of its own while the caller uses the ones before: at most
// `waiting` made items wait to be taken, so however slow the caller, what is held stays bounded (at 4K
// each decoded picture is 12 MB). make answers nothing to end the run early.
template <typename T> class ReadAhead
{
public:
    using Make = std::function<std::optional<T>(int index)>;

    ReadAhead(int count, int waiting, Make make)
        : m_count(count), m_waiting(std::max(waiting, 1)), m_make(std::move(make)),
          m_thread([this] { run(); })
    {
    }

    ~ReadAhead() { stop(); }
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The next item in order; nothing once all were taken or make ended the run. Blocks until it is made.
    std::optional<T> take()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_items.empty() || m_ended; });
        if (m_items.empty())
            return std::nullopt;
        std::optional<T> item = std::move(m_items.front());
        m_items.pop_front();
        m_changed.notify_all();
        return item;
    }

    // Ends the run, drops what waits and returns once make is no longer running: whatever make uses is then
    // the caller's again.
    void stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopped = true;
            m_changed.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
        m_items.clear();
    }

private:
    void run()
    {
        for (int index = 0; index < m_count; ++index) {
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return int(m_items.size()) < m_waiting || m_stopped; });
                if (m_stopped)
                    break;
            }
            std::optional<T> item = m_make(index);
            std::lock_guard lock(m_mutex);
            if (!item || m_stopped)
                break;
            m_items.push_back(std::move(*item));
            m_changed.notify_all();
        }
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    }

    const int m_count;
    const int m_waiting;
    const Make m_make;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<T> m_items;
    bool m_stopped = false;
    bool m_ended = false;
    std::thread m_thread; // last: starts once the rest is set up
};

} // namespace quillo
