// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ScrollingService.h"
#include "platform/PlatformCapabilities.h"

#include <memory>

namespace quillo {

class Capturer;
class DisplayCatalog;
class GlobalKeyMonitor;
class Pipeline;
class Preferences;
class Scheduler;
class ScreenToast;
class ScrollPoster;
class SoundEffects;
class WindowSystem;

// Builds scrolling capture; without capturing (no capturer or pipeline) its unavailable service.
namespace ScrollingModule {

struct Needs
{
    Capturer *capturer = nullptr;
    Pipeline *pipeline = nullptr;
    Preferences &prefs;
    Scheduler &scheduler;
    WindowSystem &windows;
    PlatformCapabilities capabilities;
    GlobalKeyMonitor *keys = nullptr;
    ScrollPoster *scroller = nullptr;
    ScreenToast *toast = nullptr;
    SoundEffects &sounds;
    const DisplayCatalog &displays;
};

std::unique_ptr<ScrollingService> make(const Needs &needs);

} // namespace ScrollingModule

} // namespace quillo
