// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PermissionBackend.h"

namespace quillo {

// A session without a permission broker (X11): every client may read the screen and send input, so both
// permissions are granted and there is nothing to ask for or to open.
class UnrestrictedPermissionBackend final : public PermissionBackend
{
public:
    bool isGranted(Permission) const override { return true; }
    void request(Permission) override {}
    std::optional<QString> settingsPage(Permission) const override { return std::nullopt; }
};

} // namespace quillo
