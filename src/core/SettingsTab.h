// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

// The tabs of the settings window that the shell opens directly.
enum class SettingsTab { shortcuts, about };

} // namespace quillo
