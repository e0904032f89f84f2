// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <optional>

namespace quillo {

// The desktop's own look and motion preferences as the interface kit follows them, application-wide like
// Qt's palette. KitAppearance copies them from the session's DesktopSettingsSource on every change; until
// then (tests, sessions without a desktop backend) nothing is stated.
class DesktopSettings
{
public:
    struct Answers
    {
        std::optional<bool> prefersDarkScheme;  // true: dark, false: light
        std::optional<bool> animationsDisabled; // true when the desktop turned animations off
        std::optional<quint32> accentColor;     // 0xRRGGBB
        bool operator==(const Answers &) const = default;
    };

    static const Answers &current();
    static void setCurrent(const Answers &answers);

    static std::optional<bool> prefersDarkScheme() { return current().prefersDarkScheme; }
    static std::optional<bool> animationsDisabled() { return current().animationsDisabled; }
    static std::optional<quint32> accentColor() { return current().accentColor; }
};

} // namespace quillo
