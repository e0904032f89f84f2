// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <optional>

namespace quillo {

// The desktop's own look and motion preferences as the interface kit sees them: the answers of the
// installed DesktopSettingsSource (cached there, never a process here), none when no source is installed
// (tests, sessions without a desktop backend).
class DesktopSettings
{
public:
    // True for a dark preference, false for a light one, nullopt when the desktop states none.
    static std::optional<bool> prefersDarkScheme();
    // True when the desktop has turned animations off, nullopt when unknown.
    static std::optional<bool> animationsDisabled();
    // The desktop's accent colour as 0xRRGGBB, nullopt when it states none.
    static std::optional<quint32> accentColor();
};

} // namespace quillo
