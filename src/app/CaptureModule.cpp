// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CaptureModule.h"

#include "capture/DisplayCatalog.h"
#include "core/Preferences.h"
#include "core/UnavailableCaptureService.h"
#include "overlay/CaptureCoordinator.h"
#include "overlay/CapturePanels.h"
#include "overlay/OverlayPanels.h"
#include "overlay/OverlaySurfaceFactory.h"

#include <QTimer>

namespace quillo::CaptureModule {

namespace {

std::unique_ptr<CapturePanels> makePanels(const Needs &needs)
{
    OverlayPanels::Environment environment;
    environment.prefs = &needs.prefs.overlay();
    environment.scheduler = &needs.scheduler;
    environment.keyMonitor = needs.keys;
    environment.displays = &needs.displays;
    environment.windowSystem = &needs.windows;
    environment.screenGrab = needs.screenGrab;
    auto panels = std::make_unique<OverlayPanels>(environment);
    // Like the overlay's windows, the flash's are made once the agent has settled.
    QTimer::singleShot(0, panels.get(), [panels = panels.get()] { panels->prepareFlash(); });
    return panels;
}

OverlaySession::SurfaceFactory makeSurfaces(const Needs &needs)
{
    const OverlaySurfaceFactory factory(needs.prefs, needs.touch, needs.screenGrab, needs.windows,
                                        needs.capabilities);
    // The overlay windows are made once the agent has settled, not at the first shortcut: a fresh
    // display-sized window takes many frames to appear.
    QTimer::singleShot(0, &needs.owner, [factory, &displays = needs.displays, &prefs = needs.prefs] {
        factory.prepare(displays.displays(), prefs.overlay().freezeScreen());
    });
    return factory;
}

} // namespace

std::unique_ptr<CaptureService> make(const Needs &needs, std::unique_ptr<CapturePanels> &panels)
{
    if (!needs.capturer || !needs.pipeline)
        return std::make_unique<UnavailableCaptureService>();
    panels = makePanels(needs);
    return std::make_unique<CaptureCoordinator>(CaptureCollaborators{.capturer = *needs.capturer,
                                                                     .pipeline = *needs.pipeline,
                                                                     .prefs = needs.prefs,
                                                                     .panels = *panels,
                                                                     .displays = needs.displays,
                                                                     .sounds = needs.sounds,
                                                                     .permissions = needs.permissions,
                                                                     .shell = needs.shell,
                                                                     .recording = needs.recording,
                                                                     .scrolling = needs.scrolling,
                                                                     .text = needs.text,
                                                                     .editor = needs.editor,
                                                                     .quickAccess = needs.quickAccess,
                                                                     .askClaude = needs.askClaude,
                                                                     .windowSystem = needs.windows,
                                                                     .wallpaper = needs.wallpaper,
                                                                     .makeSurface = makeSurfaces(needs),
                                                                     .toast = &needs.toast});
}

} // namespace quillo::CaptureModule
