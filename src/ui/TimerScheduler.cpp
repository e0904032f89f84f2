// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TimerScheduler.h"

#include <QTimer>

namespace quillo {

void TimerScheduler::schedule(qint64 delayMs, QObject *context, std::function<void()> task)
{
    QTimer::singleShot(std::chrono::milliseconds(qMax<qint64>(0, delayMs)), context, std::move(task));
}

TimerScheduler &TimerScheduler::instance()
{
    static TimerScheduler scheduler;
    return scheduler;
}

} // namespace quillo
