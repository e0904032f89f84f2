// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <functional>

class QObject;

namespace quillo {

// Runs a task on the main thread after a delay, unless the context object is gone by then.
// Toasts take one so that tests can drive their timers with a manual clock.
class Scheduler
{
public:
    virtual ~Scheduler() = default;
    virtual void schedule(qint64 delayMs, QObject *context, std::function<void()> task) = 0;
};

} // namespace quillo
