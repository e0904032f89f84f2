// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/DisplayInfo.h"

#include <functional>

namespace quillo {

// The countdown shown on the recorded display before a recording begins.
class RecordingCountdown
{
public:
    virtual ~RecordingCountdown() = default;
    // completion runs once: true when the count ran out, false when it was cancelled.
    virtual void start(int seconds, const DisplayInfo &display,
                       std::function<void(bool completed)> completion) = 0;
    virtual void cancel() = 0;
};

} // namespace quillo
