// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "overlay/OverlaySurfaceFactory.h"

#include "overlay/OverlaySession.h"
#include "overlay/OverlayWindowPool.h"
#include "platform/WindowSystem.h"

namespace quillo {

OverlaySurfaceFactory::OverlaySurfaceFactory(Preferences &prefs, TouchInput &touch,
                                             ScreenGrabBackend *grabber, WindowSystem &windowSystem,
                                             PlatformCapabilities capabilities)
    : m_pool(std::make_shared<OverlayWindowPool>(
          prefs, touch, capabilities.excludeOwnWindows ? grabber : nullptr, windowSystem)),
      m_windowSystem(&windowSystem), m_capabilities(capabilities)
{
}

bool OverlaySurfaceFactory::translucentFor(bool compositor, bool freeze)
{
    return compositor && !freeze;
}

bool OverlaySurfaceFactory::translucent(bool freeze) const
{
    const bool compositor = m_windowSystem->compositorActive();
    // Where our windows cannot be left out of a grab, the still must be taken before anything is shown,
    // and a translucent overlay would show in it.
    return translucentFor(compositor, freeze) && m_capabilities.excludeOwnWindows;
}

std::unique_ptr<OverlaySurface> OverlaySurfaceFactory::operator()(const DisplayInfo &display,
                                                                  OverlaySession &session) const
{
    return m_pool->lease(display, session, translucent(session.freeze()));
}

void OverlaySurfaceFactory::prepare(const QList<DisplayInfo> &displays, bool freeze) const
{
    m_pool->prepare(displays, translucent(freeze));
}

} // namespace quillo
