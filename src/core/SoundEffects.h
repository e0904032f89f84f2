// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

// The sounds of capturing: the shutter, and the alert for something that failed. Main thread only.
class SoundEffects
{
public:
    virtual ~SoundEffects() = default;

    // The chosen shutter sound, when sounds are on.
    virtual void playShutterSound() = 0;
    // A capture, a save or a key that failed; never muted (a failure must not go unnoticed).
    virtual void playAlert() = 0;
};

} // namespace quillo
