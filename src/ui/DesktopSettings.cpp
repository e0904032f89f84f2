// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DesktopSettings.h"

#include "platform/DesktopSettingsSource.h"

namespace quillo {

std::optional<bool> DesktopSettings::prefersDarkScheme()
{
    const DesktopSettingsSource *source = DesktopSettingsSource::installed();
    return source ? source->prefersDarkScheme() : std::nullopt;
}

std::optional<bool> DesktopSettings::animationsDisabled()
{
    const DesktopSettingsSource *source = DesktopSettingsSource::installed();
    return source ? source->animationsDisabled() : std::nullopt;
}

std::optional<quint32> DesktopSettings::accentColor()
{
    const DesktopSettingsSource *source = DesktopSettingsSource::installed();
    return source ? source->accentColor() : std::nullopt;
}

} // namespace quillo
