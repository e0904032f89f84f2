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

} // namespace quillo
