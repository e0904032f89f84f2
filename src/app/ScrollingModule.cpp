// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ScrollingModule.h"

#include "core/Preferences.h"
#include "core/UnavailableScrollingService.h"
#include "scrolling/ScrollingCapture.h"

namespace quillo::ScrollingModule {

std::unique_ptr<ScrollingService> make(const Needs &needs)
{
    if (!needs.capturer || !needs.pipeline)
        return std::make_unique<UnavailableScrollingService>();
    return std::make_unique<ScrollingCapture>(
        ScrollingCapture::Dependencies{.capturer = *needs.capturer,
                                       .pipeline = *needs.pipeline,
                                       .capturePreferences = needs.prefs.capture(),
                                       .overlayPreferences = needs.prefs.overlay(),
                                       .scheduler = needs.scheduler,
                                       .windowSystem = needs.windows,
                                       .capabilities = needs.capabilities,
                                       .keys = needs.keys,
                                       .scroller = needs.scroller,
                                       .toast = needs.toast,
                                       .sounds = needs.sounds,
                                       .displays = needs.displays});
}

} // namespace quillo::ScrollingModule
