// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "overlay/TimerHUD.h"
#include "recording/RecordingCountdown.h"

namespace quillo {

// The recording's countdown on the overlay's countdown disc.
class TimerCountdown final : public RecordingCountdown
{
public:
    TimerCountdown(Scheduler &scheduler, GlobalKeyMonitor *keys, WindowSystem &windows)
        : m_hud(scheduler, keys, windows)
    {
    }
    void start(int seconds, const DisplayInfo &display, std::function<void(bool)> completion) override
    {
        m_hud.start(seconds, display, std::move(completion));
    }
    void cancel() override { m_hud.cancelCountdown(); }

private:
    TimerHUD m_hud;
};

} // namespace quillo
