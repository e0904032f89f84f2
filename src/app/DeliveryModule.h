// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PinService.h"
#include "core/QuickAccessService.h"
#include "platform/PlatformCapabilities.h"

#include <memory>

namespace quillo {

class ApplicationShell;
class DisplayCatalog;
class EditorService;
class HistoryService;
class Pipeline;
class Preferences;
class Scheduler;
class UploadService;
class WindowSystem;

// Builds what hands a capture on: Quick Access and the pins, each its unavailable service without a
// pipeline, and routes the pipeline's requests to them and to the editor.
namespace DeliveryModule {

struct Needs
{
    Pipeline *pipeline = nullptr;
    Preferences &prefs;
    Scheduler &scheduler;
    WindowSystem &windows;
    PlatformCapabilities capabilities;
    const DisplayCatalog &displays;
    EditorService &editor;
    UploadService &uploads;
    HistoryService &history;
    ApplicationShell &shell; // opens the video editor for a recording's card
};

std::unique_ptr<PinService> makePins(const Needs &needs);
std::unique_ptr<QuickAccessService> makeQuickAccess(const Needs &needs, PinService &pins);
// Quick Access, the editor and pins are made after the pipeline, so they are reached through its signals.
void connectPipeline(Pipeline *pipeline, QuickAccessService &quickAccess, EditorService &editor,
                     PinService &pins);

} // namespace DeliveryModule

} // namespace quillo
