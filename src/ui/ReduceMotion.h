// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

// Whether the user asked for less motion. QUILLO_REDUCE_MOTION=1 or 0 overrides the desktop's
// setting (tests and screenshots need a fixed answer); otherwise the desktop decides.
class ReduceMotion
{
public:
    static bool isOn();
};

} // namespace quillo
