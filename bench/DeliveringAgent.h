// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "QuietShell.h"
#include "app/DeliveryModule.h"
#include "app/PipelineModule.h"
#include "capture/AlertOnlySounds.h"
#include "capture/ScreenDisplayCatalog.h"
#include "core/DefaultsStore.h"
#include "core/PermissionStatus.h"
#include "core/Preferences.h"
#include "core/UnavailableAskClaudeService.h"
#include "core/UnavailableEditorService.h"
#include "core/UnavailableHistoryService.h"
#include "core/UnavailableRecordingService.h"
#include "core/UnavailableScrollingService.h"
#include "core/UnavailableTextService.h"
#include "core/UnavailableUploadService.h"
#include "platform/x11/X11Platform.h"
#include "ui/ScreenToast.h"
#include "ui/TimerScheduler.h"

#include <QString>

#include <memory>

namespace quillo {

// The resident agent's capture pipeline and its delivery (Quick Access, pins) with the default settings,
// built through the composition root's modules, for benches that take captures end to end; the services a
// capture does not reach are the unavailable ones. Settings live in folder, files go to folder/Export.
struct DeliveringAgent
{
    DeliveringAgent(X11Platform &platform, const QString &folder)
        : store(folder + QStringLiteral("/settings.json")), prefs(store),
          displays(&platform.windowSystem(), &platform.windowList(), X11Platform::capabilities()),
          toast(TimerScheduler::instance(), platform.windowSystem())
    {
        prefs.capture().setExportLocation(folder + QStringLiteral("/Export"));
        module = PipelineModule::make({.screenGrab = platform.screenGrabber(),
                                       .windows = platform.windowList(),
                                       .prefs = prefs,
                                       .shell = shell,
                                       .history = history,
                                       .uploads = uploads,
                                       .recording = recording,
                                       .sounds = sounds,
                                       .toast = toast,
                                       .displays = displays,
                                       .wallpaper = nullptr,
                                       .wallpaperSource = nullptr,
                                       .temporaryFolder = folder + QStringLiteral("/tmp")});
        const DeliveryModule::Needs delivery{.pipeline = module.pipeline.get(),
                                             .prefs = prefs,
                                             .scheduler = TimerScheduler::instance(),
                                             .windows = platform.windowSystem(),
                                             .capabilities = X11Platform::capabilities(),
                                             .displays = displays,
                                             .editor = editor,
                                             .uploads = uploads,
                                             .history = history,
                                             .shell = shell};
        pins = DeliveryModule::makePins(delivery);
        quickAccess = DeliveryModule::makeQuickAccess(delivery, *pins);
        DeliveryModule::connectPipeline(module.pipeline.get(), *quickAccess, editor, *pins);
    }

    DefaultsStore store;
    Preferences prefs;
    ScreenDisplayCatalog displays;
    ScreenToast toast;
    QuietShell shell;
    AlertOnlySounds sounds;
    struct Granted final : PermissionStatus
    {
        void refresh() override {}
        bool screenRecordingGranted() const override { return true; }
    } permissions;
    UnavailableHistoryService history;
    UnavailableUploadService uploads;
    UnavailableRecordingService recording;
    UnavailableScrollingService scrolling;
    UnavailableTextService text;
    UnavailableEditorService editor;
    UnavailableAskClaudeService askClaude;
    PipelineModule module;
    std::unique_ptr<PinService> pins;
    std::unique_ptr<QuickAccessService> quickAccess;
};

} // namespace quillo
