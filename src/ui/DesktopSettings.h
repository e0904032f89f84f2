// SPDX-FileCopyrightText: Quillo contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace quillo {

// The desktop's own look and motion preferences. GNOME keeps them in GSettings
// (org.gnome.desktop.interface color-scheme and enable-animations), KDE in kdeglobals
// (AnimationDurationFactor 0 turns animations off; its colours already reach Qt's palette).
// Answers are cached for a few seconds: callers ask each time an animation starts.
class DesktopSettings
{
public:
    // True for a dark preference, false for a light one, nullopt when the desktop states none.
    static std::optional<bool> prefersDarkScheme();
    // True when the desktop has turned animations off, nullopt when unknown.
    static std::optional<bool> animationsDisabled();

    // Pure readers of the tools' output, so that the rules are testable without a desktop.
    static std::optional<bool> parseGnomeColorScheme(const QString &gsettingsOutput);
    static std::optional<bool> parseGnomeEnableAnimations(const QString &gsettingsOutput);
    static std::optional<bool> parseKdeAnimationFactor(const QString &value);

private:
    struct Snapshot;
    static const Snapshot &snapshot();
};

} // namespace quillo
