// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PermissionBackend.h"

#include <functional>

namespace quillo {

class PortalScreenshot;

// Permissions in a Wayland session: the screen may be read when the desktop offers the screenshot portal,
// which asks the user itself when it wants to; asking takes one still (and throws it away) so that the
// desktop can show its question. Nothing observes or posts input, so there is nothing to grant for it.
class PortalPermissionBackend final : public PermissionBackend
{
public:
    using AskForStill = std::function<void()>;

    PortalPermissionBackend(PortalScreenshot &portal, AskForStill ask);

    bool isGranted(Permission permission) const override;
    void request(Permission permission) override;
    std::optional<QString> settingsPage(Permission) const override { return std::nullopt; }
    std::optional<QString> unavailableReason(Permission permission) const override;

private:
    PortalScreenshot &m_portal;
    AskForStill m_ask;
};

} // namespace quillo
