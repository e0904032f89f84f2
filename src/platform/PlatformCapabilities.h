// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

// What the session's backend can do, filled once when the backend is chosen. Callers degrade where a
// facility is missing (no window picking without a window list, no pointer-following without the pointer
// position) instead of asking the backend and failing later. All false: no backend at all.
struct PlatformCapabilities
{
    enum class ShortcutBinding {
        unavailable,     // no global keys in this session
        grabbedDirectly, // we take the keys ourselves; a refusal means another program holds them
        boundByDesktop,  // the desktop binds them for us, asynchronously, and may ask the user first
        boundByCommand,  // the user binds keys to `quillo --capture …` in the desktop's settings
    };

    bool windowList = false;           // top-level windows can be listed and picked by frame
    bool excludeOwnWindows = false;    // our overlay and panels can be left out of a grab
    bool placeOwnWindows = false;      // our windows go where we put them (the overlay over a display)
    bool pointerPosition = false;      // the pointer's global position can be read at any time
    bool globalKeyObservation = false; // keys pressed in other programs can be observed (GlobalKeyMonitor)
    ShortcutBinding shortcuts = ShortcutBinding::unavailable;
    bool syntheticScroll = false;  // wheel clicks can be posted to other programs (ScrollPoster)
    bool inputObservation = false; // clicks and keys in other programs can be observed (InputMonitorBackend)
};

} // namespace quillo
