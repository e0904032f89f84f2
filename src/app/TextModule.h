// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/TextService.h"

#include <memory>

namespace quillo {

class ApplicationShell;
class Preferences;
class Scheduler;
class ScreenToast;
class WindowSystem;

// Builds the on-device text service; the translations it asks for open through the shell.
namespace TextModule {

struct Needs
{
    Preferences &prefs;
    ScreenToast &toast;
    Scheduler &scheduler;
    WindowSystem &windows;
    ApplicationShell &shell;
};

std::unique_ptr<TextService> make(const Needs &needs);

} // namespace TextModule

} // namespace quillo
