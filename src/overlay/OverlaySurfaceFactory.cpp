// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlaySurfaceFactory.h"

#include "overlay/OverlaySession.h"
#include "overlay/OverlayWindow.h"
#include "platform/HUDWindowSystem.h"

namespace quillo {

OverlaySurfaceFactory::OverlaySurfaceFactory(Preferences &prefs, ScreenGrabBackend *grabber,
                                             const HUDWindowSystem *windowSystem,
                                             PlatformCapabilities capabilities)
    : m_prefs(&prefs), m_grabber(grabber), m_windowSystem(windowSystem), m_capabilities(capabilities)
{
}

bool OverlaySurfaceFactory::translucentFor(bool compositor, bool freeze)
{
    return compositor && !freeze;
}

std::unique_ptr<OverlaySurface> OverlaySurfaceFactory::operator()(const DisplayInfo &display,
                                                                  OverlaySession &session) const
{
    const bool compositor = m_windowSystem && m_windowSystem->compositorActive();
    // Where our windows cannot be left out of a grab, the still must be taken before anything is shown,
    // and a translucent overlay would show in it.
    const bool translucent = translucentFor(compositor, session.freeze()) && m_capabilities.excludeOwnWindows;
    return std::make_unique<OverlayWindow>(display, session, *m_prefs, translucent,
                                           m_capabilities.excludeOwnWindows ? m_grabber : nullptr);
}

} // namespace quillo
