// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SoundEffects.h"

namespace quillo {

// The sounds of a session without a sound player: no shutter, and the desktop's beep for the alert.
class AlertOnlySounds final : public SoundEffects
{
public:
    void playShutterSound() override {}
    void playAlert() override;
};

} // namespace quillo
