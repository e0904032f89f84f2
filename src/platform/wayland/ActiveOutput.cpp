// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/wayland/ActiveOutput.h"

#include "platform/wayland/SwayActiveOutput.h"

namespace quillo {

std::unique_ptr<ActiveOutput> ActiveOutput::ofSession()
{
    const QString sway = qEnvironmentVariable("SWAYSOCK");
    if (sway.isEmpty())
        return nullptr;
    return std::make_unique<SwayActiveOutput>(sway);
}

} // namespace quillo
