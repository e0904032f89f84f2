// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <vector>

namespace quillo {

// A clock that only moves when the test says so: advance() runs every task that has come due,
// in order of due time, skipping those whose context object is gone.
class ManualScheduler final : public Scheduler
{
public:
    void schedule(qint64 delayMs, QObject *context, std::function<void()> task) override
    {
        m_tasks.push_back({m_now + delayMs, m_sequence++, context, std::move(task)});
    }

    void advance(qint64 ms)
    {
        const qint64 target = m_now + ms;
        for (;;) {
            auto due = std::min_element(m_tasks.begin(), m_tasks.end(), [](const Task &a, const Task &b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (due == m_tasks.end() || due->due > target)
                break;
            Task task = std::move(*due);
            m_tasks.erase(due);
            m_now = task.due;
            if (task.context)
                task.run();
        }
        m_now = target;
    }

    qint64 now() const { return m_now; }
    std::size_t pending() const { return m_tasks.size(); }

private:
    struct Task
    {
        qint64 due;
        qint64 sequence;
        QPointer<QObject> context;
        std::function<void()> run;
    };
    qint64 m_now = 0;
    qint64 m_sequence = 0;
    std::vector<Task> m_tasks;
};

} // namespace quillo
