// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace quillo {

class Preferences;
class SettingsShell;
class ToastCenter;

// What every settings page is built from: the settings, the window's toasts and the outside services.
struct SettingsPageContext
{
    Preferences &prefs;
    ToastCenter &toast;
    SettingsShell &shell;
};

} // namespace quillo
