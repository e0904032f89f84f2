// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopSettingsSource.h"

namespace quillo {

namespace {
DesktopSettingsSource *current = nullptr;
}

DesktopSettingsSource *DesktopSettingsSource::installed()
{
    return current;
}

void DesktopSettingsSource::install(DesktopSettingsSource *source)
{
    current = source;
}

} // namespace quillo
