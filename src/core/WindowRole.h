// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

// What a window of ours is for, as the window registry records it. A visible overlay, editor, HUD panel or
// pin means the user is in the middle of something.
enum class WindowRole { overlay, editor, hud, pin, other };

// Windows made below the shell, which cannot reach the registry (the kit's HUD panels), state their role
// on themselves in this property (an int of WindowRole); the registry reads it from the visible windows.
inline constexpr char windowRoleProperty[] = "quilloWindowRole";

// The role as the window system publishes it for other programs (the end-to-end tests find our windows so).
inline const char *windowRoleName(WindowRole role)
{
    switch (role) {
    case WindowRole::overlay:
        return "overlay";
    case WindowRole::editor:
        return "editor";
    case WindowRole::hud:
        return "hud";
    case WindowRole::pin:
        return "pin";
    case WindowRole::other:
        break;
    }
    return "other";
}

// A bool on the overlay's window: true while it holds the keyboard and pointer, so that input sent from
// then on reaches it.
inline constexpr char inputHeldProperty[] = "quilloInputHeld";

// A QRect on a window of ours that reaches past what it shows (a pin grown for zooming takes its screen),
// in Qt's global coordinates: picking a window to capture goes by what it shows.
inline constexpr char shownFrameProperty[] = "quilloShownFrame";

} // namespace quillo
