// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

// Registers the pictures of the settings and onboarding windows (":/quillo/settings/..."). The resource lives
// in a static library, where nothing else would pull its initialiser into the program; calling it again does
// nothing.
void loadSettingsResources();

} // namespace quillo
