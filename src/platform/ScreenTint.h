// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

// A colour drawn straight onto the screen's pixels over one rectangle, above every window, without a
// window of its own (where no compositor runs, a display-sized window costs the server a display-sized
// store each time it is shown). Windows that draw under it during its life may be hidden by it; when it
// goes, everything under it draws itself again. Main thread only.
class ScreenTint
{
public:
    virtual ~ScreenTint() = default;
    // Draws the colour at opacity (0 to 1, times the colour's own alpha) over what was on screen when the
    // tint was made.
    virtual void setOpacity(double opacity) = 0;
};

} // namespace quillo
