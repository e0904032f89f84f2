// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DisplayInfo.h"
#include "overlay/TimerModel.h"
#include "ui/HUDWindow.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace quillo {

class GlobalKeyMonitor;
class Scheduler;
class WindowSystem;

// The countdown before a timed capture or a recording: a disc in the middle of a display counting whole
// seconds down on the scheduler's clock. Escape (pressed anywhere while it runs) and cancelCountdown()
// cancel it. The completion runs exactly once per start, after the disc is gone and the keys are let go:
// true when the count ran out, false when cancelled. Main thread only.
class TimerHUD : public QObject
{
    Q_OBJECT

public:
    // keyMonitor: where Escape in other applications is noticed; without one (or when it refuses to watch)
    // the disc takes the keyboard while it counts. windowSystem places the disc and takes the keyboard.
    TimerHUD(Scheduler &scheduler, GlobalKeyMonitor *keyMonitor, WindowSystem &windowSystem,
             QObject *parent = nullptr);
    // A countdown still running is taken down without calling its completion.
    ~TimerHUD() override;

    // A countdown already running is cancelled first (its completion gets false).
    void start(int seconds, const DisplayInfo &display, std::function<void(bool completed)> completion);
    // As Escape; nothing when no countdown runs.
    void cancelCountdown();

    bool isRunning() const { return bool(m_completion); }
    const TimerModel &model() const { return m_model; }
    HUDWindow *panel() const { return m_panel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void count(quint64 run, int n);
    void finish(bool completed);
    void teardown();
    void takeKeys();

    Scheduler &m_scheduler;
    GlobalKeyMonitor *m_keyMonitor;
    WindowSystem &m_windowSystem;
    TimerModel m_model;
    QPointer<HUDWindow> m_panel;
    std::function<void(bool)> m_completion;
    quint64 m_run = 0;
    bool m_watching = false;
    bool m_grabbed = false;
};

} // namespace quillo
