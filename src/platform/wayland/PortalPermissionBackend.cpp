// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/PortalPermissionBackend.h"

#include "core/Logging.h"
#include "platform/wayland/PortalScreenshot.h"

namespace quillo {

PortalPermissionBackend::PortalPermissionBackend(PortalScreenshot &portal, AskForStill ask)
    : m_portal(portal), m_ask(std::move(ask))
{
}

bool PortalPermissionBackend::isGranted(Permission permission) const
{
    if (permission == Permission::accessibility)
        return true;
    return m_portal.available();
}

std::optional<QString> PortalPermissionBackend::unavailableReason(Permission permission) const
{
    if (permission == Permission::accessibility || m_portal.available())
        return std::nullopt;
    return QStringLiteral("This desktop session offers no screenshot portal, so Quillo cannot capture the "
                          "screen. Install xdg-desktop-portal and the portal of your desktop (for example "
                          "xdg-desktop-portal-gnome, -kde or -wlr), then restart Quillo.");
}

void PortalPermissionBackend::request(Permission permission)
{
    if (permission == Permission::accessibility)
        return;
    if (!m_portal.available()) {
        qCWarning(lcPlatform).noquote()
            << "Quillo: screen capture needs the desktop's screenshot portal (xdg-desktop-portal with a "
               "backend for this desktop), which this session does not offer";
        return;
    }
    if (m_ask)
        m_ask();
}

} // namespace quillo
