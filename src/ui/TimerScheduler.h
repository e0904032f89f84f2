// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Scheduler.h"

namespace quillo {

// The real clock: a single-shot timer on the main thread's event loop.
class TimerScheduler final : public Scheduler
{
public:
    void schedule(qint64 delayMs, QObject *context, std::function<void()> task) override;
    static TimerScheduler &instance();
};

} // namespace quillo
